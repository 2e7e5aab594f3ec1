// The game's combat behind its exported CombatManager and Character functions, and the stand-in's own combat
// that calls them (Game.dll).
#define STANDIN_GAME_BUILD
#include "overlay/combat.h"

#include <windows.h>

#include <atomic>
#include <cstring>

#include "game_entry.h"
#include "impl_api.h"
#include "standin_objects.h"

namespace {

using standin::PenNode;

using standin::Get;
using standin::Put;

// Committed VirtualAlloc pages come back zeroed, so every manager and pet pen built from a block
// starts with all fields at zero.
void* Block(size_t size) { return VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE); }

// The object id given to each combatant that Standin_NewCombatant makes; the first is 0x10000 and
// each call takes the next.
uint32_t g_nextId = 0x10000;
// Counts every call to Standin_CombatApplyDamage, refused ones included;
// Standin_DamageApplications reads it.
std::atomic<uint64_t> g_applications{0};

// The exported entries, called as the game's combat calls them: object first, Microsoft's rules.
using ApplyDamageEntry = bool (*)(void* manager, float damage, const void* kind, int type, const void* ids);
using TakeAttackEntry = bool (*)(void* manager, void* params, void* skills, void* bio);

// Handed to GameEntry together with each export's decorated name, in Standin_Hit and
// Standin_Attack.
std::atomic<FARPROC> g_applyDamage{nullptr};
std::atomic<FARPROC> g_takeAttack{nullptr};

// Null for a null character, or for one that Standin_MakeCombatant has not yet given a manager.
void* ManagerOf(const void* character) {
    return character != nullptr ? Get<void*>(character, standin::kCharacterCombatManager) : nullptr;
}

void* OwnerOf(const void* manager) { return manager != nullptr ? Get<void*>(manager, standin::kManagerOwner) : nullptr; }

}  // namespace

// ---- the game's side of the exports (stubs_game.cpp)

extern "C" bool Standin_CombatApplyDamage(void* manager, float damage) {
    // The count goes up before any check, so a hit that is refused is still counted.
    g_applications.fetch_add(1, std::memory_order_relaxed);
    void* owner = OwnerOf(manager);
    // The damage is dropped and false returned when there is no owner, when the manager's refuses
    // flag is set, or when the owner is not alive.
    if (owner == nullptr || Get<uint8_t>(manager, standin::kManagerRefuses) != 0 ||
        Get<uint32_t>(owner, standin::kCharacterLifeState) != standin::kAlive)
        return false;
    // Life stops at zero. For example, 30 life hit for 50 becomes 0 and dead, while 30 hit for 10
    // becomes 20 and alive.
    const double life = Get<double>(owner, standin::kCharacterLife) - damage;
    Standin_SetLife(owner, life > 0 ? life : 0, life > 0 ? standin::kAlive : standin::kDead);
    return true;
}

// Unlike ApplyDamage, this has no refusal or alive check and records the attacker. The parameters
// are copied byte by byte, so `params` needs no alignment.
extern "C" bool Standin_CombatTakeAttack(void* manager, const void* params) {
    void* owner = OwnerOf(manager);
    if (owner == nullptr) return false;
    standin::AttackParameters attack;
    std::memcpy(&attack, params, sizeof attack);
    Put(manager, standin::kManagerAttacker, attack.attackerId);
    const double life = Get<double>(owner, standin::kCharacterLife) - attack.damage;  // may fall below 0
    Standin_SetLife(owner, life, life > 0 ? standin::kAlive : standin::kDead);
    return true;
}

extern "C" unsigned int Standin_CombatAttackerId(const void* manager) {
    return Get<uint32_t>(manager, standin::kManagerAttacker);
}

extern "C" double Standin_CharacterLife(const void* character) {
    return Get<double>(character, standin::kCharacterLife);
}

extern "C" unsigned int Standin_CharacterLifeState(const void* character) {
    return Get<uint32_t>(character, standin::kCharacterLifeState);
}

extern "C" void* Standin_CharacterPetPen(const void* character) {
    return Get<void*>(character, standin::kCharacterPetPen);
}

// ---- the stand-in's world and its own combat

STANDIN_OBJECTS_API void* Standin_NewCombatant(const char* className, const char* record, double life) {
    // Returns null and uses up the id when the object cannot be added.
    void* character = Standin_AddObject(className, g_nextId++);
    if (character == nullptr) return nullptr;
    Standin_SetObjectName(character, record);
    Standin_MakeCombatant(character, life);
    return character;
}

STANDIN_OBJECTS_API void Standin_MakeCombatant(void* character, double life) {
    // A manager is made only once, so calling this again just resets life and marks the character
    // alive.
    if (ManagerOf(character) == nullptr) {
        void* manager = Block(standin::kManagerSize);
        Put(manager, standin::kManagerOwner, character);
        Put(character, standin::kCharacterCombatManager, manager);
    }
    Standin_SetLife(character, life, standin::kAlive);
}

// Life is stored as given, with no clamping, and the state is stored separately from it.
STANDIN_OBJECTS_API void Standin_SetLife(void* character, double life, uint32_t state) {
    Put(character, standin::kCharacterLife, life);
    Put(character, standin::kCharacterLifeState, state);
}

STANDIN_OBJECTS_API double Standin_Life(const void* character) { return Standin_CharacterLife(character); }

STANDIN_OBJECTS_API void Standin_SetCombatRules(void* character, float reduction, float lifeLossPercent, bool refuses) {
    // The character must already be a combatant, because the rules are written into its manager.
    void* manager = ManagerOf(character);
    Put(manager, standin::kManagerReduction, reduction);
    Put(manager, standin::kManagerLifeLossPercent, lifeLossPercent);
    Put<uint8_t>(manager, standin::kManagerRefuses, refuses ? 1 : 0);
}

STANDIN_OBJECTS_API void Standin_SetPets(void* owner, const uint32_t* petIds, size_t count) {
    // Layout: a 0x20-byte header, then a sentinel head, then one node per pet, all in one block.
    char* pen = static_cast<char*>(Block(0x20 + (count + 1) * sizeof(PenNode)));
    auto* head = reinterpret_cast<PenNode*>(pen + 0x20);
    head->next = head->prev = head;
    // Each node is linked in just before the head, so the list keeps the order of `petIds`. With
    // two pets it runs head, pet 0, pet 1, head; with none, the head points to itself.
    for (size_t i = 0; i < count; ++i) {
        PenNode* node = head + 1 + i;
        node->petId = petIds[i];
        node->next = head;
        node->prev = head->prev;
        head->prev->next = node;
        head->prev = node;
    }
    Put(pen, standin::kPenList, head);
    Put<uint64_t>(pen, standin::kPenCount, count);
    Put(owner, standin::kCharacterPetPen, pen);
}

STANDIN_OBJECTS_API bool Standin_Hit(void* victim, uint32_t attackerId, float damage, int type) {
    const auto applyDamage = GameEntry<ApplyDamageEntry>(
        g_applyDamage,
        "?ApplyDamage@CombatManager@GAME@@QEAA_NMAEBVPlayStatsDamageType@2@W4CombatAttributeType@2@AEBV?$vector@I@mem@@@Z");
    // An all-zero damage-kind object and an empty id vector, which is all the entry needs from
    // these arguments.
    alignas(16) static const unsigned char kind[64] = {};
    alignas(16) static const void* const noIds[3] = {};  // an empty vector: begin, end, capacity end
    void* manager = ManagerOf(victim);
    // The attacker is stored before the call because ApplyDamage takes no attacker.
    if (manager != nullptr) Put(manager, standin::kManagerAttacker, attackerId);
    return applyDamage(manager, damage, kind, type, noIds);
}

STANDIN_OBJECTS_API bool Standin_Attack(void* victim, uint32_t attackerId, double damage) {
    const auto takeAttack = GameEntry<TakeAttackEntry>(
        g_takeAttack, "?TakeAttack@CombatManager@GAME@@QEAA_NAEAVParametersCombat@2@AEAVSkillManager@2@AEAVCharacterBio@2@@Z");
    // Zeroed skill and bio buffers, passed because the entry takes them by reference.
    alignas(16) unsigned char skills[64] = {}, bio[64] = {};
    standin::AttackParameters attack{damage, attackerId};
    return takeAttack(ManagerOf(victim), &attack, skills, bio);
}

STANDIN_OBJECTS_API uint64_t Standin_DamageApplications() { return g_applications.load(std::memory_order_relaxed); }
