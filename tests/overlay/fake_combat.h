// A small game for the damage replacements, bound into the host pointers: characters with ids, life and life
// state, each with a combat manager; the main player's pet pen; an object manager that finds ids in a flat table;
// the game's own ApplyDamage and TakeAttack, which count their calls. Shared by the tests and the benchmark.
#pragma once

#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

#include "hostapi/game/combat_manager.h"
#include "hostapi/game/layout.h"
#include "hostapi/game/pet_pen.h"
#include "hostapi/game/rtti_class_info.h"
#include "hostapi/host_functions.h"

namespace fake {

// Characters live in World's deque and are listed in byId at their id, so the bound accessors turn
// an id or an opaque game pointer back into a Character by casting. Reset rebuilds the world with
// the main player at id 1 holding the world's pet pen. AddPet adds a monster and links it at the
// tail of the pen's circular list. Bind must run before anything calls through the host pointers;
// the bound ApplyDamage and TakeAttack answer from World's result fields and count their calls.
inline GAME::RTTI_ClassInfo g_characterRecord{nullptr, "Character", nullptr};
// Player and Monster name the Character record in their third field; Character and Decoration
// leave it null.
inline GAME::RTTI_ClassInfo g_playerRecord{nullptr, "Player", &g_characterRecord};
inline GAME::RTTI_ClassInfo g_monsterRecord{nullptr, "Monster", &g_characterRecord};
inline GAME::RTTI_ClassInfo g_decorationRecord{nullptr, "Decoration", nullptr};

// One instantiation per record, each returning its own record whatever object it is given, so a
// vtable can carry its class through a plain function pointer.
template <GAME::RTTI_ClassInfo* Record>
const GAME::RTTI_ClassInfo& ClassOf(const void*) {
    return *Record;
}
// Two slots: the first is ClassOf for Record, the second null; Add picks one of three such tables
// by record.
template <GAME::RTTI_ClassInfo* Record>
inline void* const g_vtable[] = {reinterpret_cast<void*>(&ClassOf<Record>), nullptr};

struct Character;

// The game's combat manager with the attacker the game noted last.
struct CombatManager {
    GAME::CombatManager game{};
    // AttackerId reads this by casting the GAME::CombatManager pointer back to this struct, which
    // holds only because game is the first member.
    std::uint32_t attackerId = 0;
};

struct Character {
    // Add replaces this with the table that matches the record it is given.
    GAME::VTable vtable = g_vtable<&g_monsterRecord>;
    GameString recordName;  // + 0x08, as the game keeps it
    std::uint32_t id = 0;
    // Defaults that LifeState and CurrentLife report until a test changes them; TakeAttack lowers
    // life by attackLoss.
    std::uint32_t lifeState = 2;
    double life = 1000.0;
    // Only the main player's is set, by Reset.
    GAME::PetPen* pen = nullptr;
    CombatManager manager;
};

struct World {
    // emplace_back on a deque leaves earlier elements in place, which byId, the pen nodes and each
    // manager's owner pointer all rely on.
    std::deque<Character> characters;  // stable addresses
    // Slot 0 stays null, so ids start at 1 and Lookup of 0 finds nothing.
    std::vector<Character*> byId;      // the object manager's table
    Character* player = nullptr;       // the main player (null: none)
    GAME::PetPen pen{};
    std::deque<GAME::ListNode<GAME::PetPenEntry>> penNodes;
    // Sentinel of the circular pet list; when the list is empty both its links point to itself.
    GAME::ListNode<GAME::PetPenEntry> penHead{};

    bool applyResult = true;  // what the game's ApplyDamage answers
    bool takeResult = true;
    double attackLoss = 0.0;  // life the game's TakeAttack takes
    std::uint64_t applyCalls = 0;
    std::uint64_t takeCalls = 0;
    std::uint64_t lookups = 0;

    World() { Reset(); }

    // byId is reset before the player is added so the player takes id 1, and penHead is
    // self-linked and pen rebuilt before pen.pets is pointed at the head.
    void Reset() {
        characters.clear();
        byId.assign(1, nullptr);
        penNodes.clear();
        penHead.next = penHead.prev = &penHead;
        pen = GAME::PetPen{};
        pen.pets = &penHead;
        applyResult = takeResult = true;
        attackLoss = 0.0;
        applyCalls = takeCalls = lookups = 0;
        player = &Add(&g_playerRecord);
        player->pen = &pen;
    }

    Character& Add(GAME::RTTI_ClassInfo* record = &g_monsterRecord, std::string_view name = {}) {
        Character& c = characters.emplace_back();
        // Any record but Player or Decoration, the Character record included, gets the Monster
        // table.
        c.vtable = record == &g_playerRecord      ? g_vtable<&g_playerRecord>
                   : record == &g_decorationRecord ? g_vtable<&g_decorationRecord>
                                                   : g_vtable<&g_monsterRecord>;
        c.recordName.assign(name);
        // The id is the slot about to be pushed: after Reset byId holds null and the player, so
        // the next Add gets id 2.
        c.id = static_cast<std::uint32_t>(byId.size());
        // Lets TakeAttack find, from the manager it is handed, the character whose life to lower.
        c.manager.game.owner = reinterpret_cast<GAME::Character*>(&c);
        byId.push_back(&c);
        return c;
    }

    Character& AddPet() {
        Character& pet = Add();
        GAME::ListNode<GAME::PetPenEntry>& node = penNodes.emplace_back();
        node.value.petId = pet.id;
        // Inserts before the head, i.e. at the tail; penHead.prev is read first, while it still
        // names the old tail, and only then moved to the new node.
        node.prev = penHead.prev;
        node.next = &penHead;
        penHead.prev->next = &node;
        penHead.prev = &node;
        ++pen.count;
        return pet;
    }

    GAME::CombatManager* ManagerOf(Character& c) { return &c.manager.game; }
};

inline World g_world;

// Every opaque game pointer handed out here is the address of a Character, so this cast is how
// each accessor reaches its fields; it also drops const.
inline Character* Of(const void* object) { return const_cast<Character*>(static_cast<const Character*>(object)); }

inline bool ApplyDamage(GAME::CombatManager*, float, const GAME::PlayStatsDamageType&, GAME::CombatAttributeType,
                        const mem::vector<std::uint32_t>&) {
    ++g_world.applyCalls;
    return g_world.applyResult;
}
inline bool TakeAttack(GAME::CombatManager* manager, GAME::ParametersCombat&, GAME::SkillManager&,
                       GAME::CharacterBio&) {
    ++g_world.takeCalls;
    // A null manager or owner leaves life alone but still counts the call and returns takeResult.
    if (manager != nullptr && manager->owner != nullptr) Of(manager->owner)->life -= g_world.attackLoss;
    return g_world.takeResult;
}
inline std::uint32_t AttackerId(const GAME::CombatManager* manager) {
    return reinterpret_cast<const CombatManager*>(manager)->attackerId;
}
inline std::uint32_t ObjectId(const GAME::Object* object) { return Of(object)->id; }
inline const GameString& ObjectName(const GAME::Object* object) { return Of(object)->recordName; }
inline std::uint32_t LifeState(const GAME::Character* c) { return Of(c)->lifeState; }
inline double CurrentLife(const GAME::Character* c) { return Of(c)->life; }
inline GAME::PetPen* PetPen(const GAME::Character* c) { return Of(c)->pen; }
// Gives null when a test clears g_world.player.
inline GAME::Player* MainPlayer(const GAME::GameEngine*) { return reinterpret_cast<GAME::Player*>(g_world.player); }
// The World itself serves as the object manager handle; Lookup ignores the handle and reads
// g_world directly.
inline GAME::ObjectManager* Manager() { return reinterpret_cast<GAME::ObjectManager*>(&g_world); }
inline GAME::Object* Lookup(GAME::ObjectManager*, std::uint32_t id) {
    ++g_world.lookups;
    // Counts every call, misses included; an id at or past the table's end gives null instead of
    // reading out of range.
    return id < g_world.byId.size() ? reinterpret_cast<GAME::Object*>(g_world.byId[id]) : nullptr;
}
// Both answer a fixed record whatever object they are given, unlike the class each vtable carries.
inline const GAME::RTTI_ClassInfo& CharacterRecord(const GAME::Character*) { return g_characterRecord; }
inline const GAME::RTTI_ClassInfo& MonsterRecord(const GAME::Monster*) { return g_monsterRecord; }

// Points the host pointers at this game.
inline void Bind() {
    // Writes only the host pointers and leaves g_world as it is, so it works before or after
    // Reset.
    host::CombatManager::ApplyDamage = &ApplyDamage;
    host::CombatManager::TakeAttack = &TakeAttack;
    host::CombatManager::GetAttackerId = &AttackerId;
    host::Object::GetObjectId = &ObjectId;
    host::Object::GetObjectName = &ObjectName;
    host::Character::GetLifeState = &LifeState;
    host::Character::GetCurrentLife = &CurrentLife;
    host::Character::GetPetPen = &PetPen;
    host::Character::GetRTTIClassInfo = &CharacterRecord;
    host::Monster::GetRTTIClassInfo = &MonsterRecord;
    host::GameEngine::GetMainPlayer = &MainPlayer;
    host::Singleton_ObjectManager::Get = &Manager;
    host::LookupObjectById = &Lookup;
}

}  // namespace fake
