// The game's skills, skill managers, bars, pets and hot slots behind the exported stubs, and the stand-in's own skill
// code that casts through the exported SkillServices_Character entries (Game.dll).
#define STANDIN_GAME_BUILD
#include "overlay/skills.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "game_entry.h"
#include "impl_api.h"
#include "items/items.h"
#include "objects/host_objects.h"
#include "overlay/combat.h"
#include "pickup/pickup.h"
#include "runtime/standin_runtime.h"
#include "standin_objects.h"

namespace {

using standin::ClassRecord;

// Stand-in's choice: where a character keeps what the skills group gives it.
constexpr size_t kCharacterItemSkills = 0x4a00;  // StandinIdList
// Where the player keeps the hot-slot controller that Standin_SetHotSlots builds.
// Standin_HotSlotsOf reads it back, and Standin_SetupSkills sets it to null.
constexpr size_t kCharacterHotSlots = 0x4a90;
// Where a character caches its skill services block, which ServicesOf creates on first use.
constexpr size_t kCharacterSkillServices = 0x4a98;
// A controller's lifetime (stand-in's choice), in ms.
constexpr size_t kControllerLifetime = 0x4000;
// The skill services (game): the character they serve.
constexpr size_t kServicesOwner = 0x18;
// The number of types in each FixedDamage array. Every lookup and setter turns away a type outside
// 0 to 73 rather than index with it.
constexpr int kTypeCount = 74;
// The hot-slot control (game): its vector of slots; the player it belongs to (stand-in's choice).
constexpr size_t kHotSlotsVector = 0x20;
// The character that Standin_ActivateHotSlot casts as; Standin_SetHotSlots writes the main player
// here.
constexpr size_t kHotSlotsOwner = 0x50;
// A hot slot (stand-in's choice past its table of virtual functions): the skill in it.
constexpr size_t kSlotSkill = 0x08;
// A bar entry (game): its fields; entries lie this far apart (stand-in's choice).
constexpr size_t kBarKind = 0x248;
constexpr size_t kBarState = 0x24c;
constexpr size_t kBarSkillId = 0x254;
constexpr size_t kBarType = 0x258;
constexpr size_t kBarValue = 0x25c;
constexpr size_t kBarC = 0x264;
constexpr size_t kBarM = 0x268;
// SetBar lays entries back to back in one block at this stride, so entry i starts at i * 0x270;
// three entries take a block of 0x750 bytes.
constexpr size_t kBarEntrySize = 0x270;

// Written to a skill's reason while its cooldown runs; Standin_SkillTime puts 0 back when the
// cooldown ends.
constexpr int kCooldownReason = 1;

using standin::Get;
using standin::Put;

// Committed VirtualAlloc pages come zero-filled, so every block starts all zeros.
// Standin_SetHotSlots relies on this to leave empty slots null, and ServicesOf relies on it for
// the services' other fields.
char* Block(size_t size) {
    return static_cast<char*>(VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
}

// Ids go up by one per new object from these bases: skills from 0x60000, controllers from 0x70000.
uint32_t g_nextSkillId = 0x60000;
uint32_t g_nextControllerId = 0x70000;
// Allocated once by Standin_SetupSkills and reused after that; the play-time functions read and
// write through it, so they need Standin_SetupSkills to have run first.
char* g_playStats = nullptr;

constexpr size_t kMaxSkills = 512;
// Every skill Standin_NewSkill made, in order of creation; Standin_SkillTime runs down the
// cooldowns of exactly these.
void* g_skills[kMaxSkills];
size_t g_skillCount = 0;

// The fixed damage and durations per type of characters' duration-damage managers (the pickup group's).
struct FixedDamage {
    const void* character;
    const void* manager;
    float damage[kTypeCount];
    int32_t durationMs[kTypeCount];
};
constexpr size_t kMaxFixedDamage = 16;
FixedDamage g_fixedDamage[kMaxFixedDamage];
size_t g_fixedDamageCount = 0;

// Linear search by manager. It gives null for a manager that Standin_SetDurationDamage never made,
// and the callers turn that into 0.
const FixedDamage* FixedDamageOf(const void* manager) {
    for (size_t i = 0; i < g_fixedDamageCount; ++i)
        if (g_fixedDamage[i].manager == manager) return &g_fixedDamage[i];
    return nullptr;
}

// One pet in the pen. reference is the summoning skill's reference number, copied when the pet is
// added; controller, when set, holds the lifetime that Standin_SkillTime counts down.
struct Pet {
    void* pet;
    uint32_t reference;
    bool uncounted;
    void* controller;  // null: none
};
constexpr size_t kMaxPets = 64;
Pet g_pets[kMaxPets];
size_t g_petCount = 0;

void* Player() { return Standin_HostObjects()->player; }

uint32_t IdOf(const void* object) { return Get<uint32_t>(object, kObjectId); }

bool IsOfClass(const void* object, const char* name) {
    using ClassOfFn = const ClassRecord* (*)(const void*);
    // The first entry of the object's table of virtual functions is taken as the function that
    // returns its class record.
    const ClassOfFn classOf = **static_cast<ClassOfFn* const*>(object);
    // Walks from the object's own class up through its parents, so an object of a derived class
    // also matches each of its base class names.
    for (const ClassRecord* record = classOf(object); record != nullptr; record = record->parent)
        if (std::strcmp(record->name, name) == 0) return true;
    return false;
}

void InitList(StandinIdList& list) {
    // A list whose first is null gets pointed at its own ids storage, so a zero-filled list is
    // ready on its first append; a list already set up is left alone.
    if (list.first != nullptr) return;
    list.first = list.last = list.ids;
    list.storageEnd = list.ids + STANDIN_MAX_SKILLS;
}

// Adds an id; false when the list is full.
bool Append(StandinIdList& list, uint32_t id) {
    InitList(list);
    // When last reaches storageEnd, all STANDIN_MAX_SKILLS slots are used and the id is dropped.
    if (list.last == list.storageEnd) return false;
    *list.last++ = id;
    return true;
}

StandinIdList& ItemSkillsOf(void* character) {
    return *reinterpret_cast<StandinIdList*>(static_cast<char*>(character) + kCharacterItemSkills);
}

// The pen holds exactly the pets of the list, each with its skill's reference and its flag.
void RebuildPen() {
    uint32_t ids[kMaxPets];
    for (size_t i = 0; i < g_petCount; ++i) ids[i] = IdOf(g_pets[i].pet);
    // Standin_SetPets replaces the pen's pets with these ids. The loop below then pairs the i-th
    // node after the list head with the i-th pet.
    Standin_SetPets(Player(), ids, g_petCount);
    const char* pen = static_cast<const char*>(Standin_CharacterPetPen(Player()));
    auto* head = Get<standin::PenNode*>(pen, standin::kPenList);
    size_t i = 0;
    // The list is circular with head as its sentinel, so the walk stops on coming back to head or
    // after g_petCount nodes, whichever comes first.
    for (standin::PenNode* node = head->next; node != head && i < g_petCount; node = node->next, ++i) {
        node->skillReference = g_pets[i].reference;
        node->uncounted = g_pets[i].uncounted ? 1 : 0;
    }
}

void* ServicesOf(void* character) {
    // The first call for a character makes a 0x100-byte block with the character at 0x18 and
    // stores it on the character, so all later casts and hits by that character share it.
    void* services = Get<void*>(character, kCharacterSkillServices);
    if (services == nullptr) {
        services = Block(0x100);
        Put(services, kServicesOwner, character);
        Put(character, kCharacterSkillServices, services);
    }
    return services;
}

// The exported entries, looked up once.
std::atomic<FARPROC> g_activeUpdate{nullptr};
std::atomic<FARPROC> g_targetResult{nullptr};
using ActiveUpdateEntry = void (*)(void* services, const void* skill, const void* state);
using TargetResultEntry = void (*)(void* services, const void* skill, const void* targets, const void* info);

// A hot slot's virtual functions, as the game's table has them.
int32_t HotSlotState(const void* slot) {
    // A slot is ready (1) only when it holds a skill whose cooldown has run out; a missing skill
    // or a running cooldown gives 2.
    const void* skill = Get<void*>(slot, kSlotSkill);
    return skill != nullptr && Standin_SkillOf(skill)->cooldownRemaining <= 0 ? 1 : 2;
}
int32_t HotSlotKind(const void*) { return 0; }  // every slot holds a skill
uint32_t HotSlotSkillId(const void* slot) {
    const void* skill = Get<void*>(slot, kSlotSkill);
    return skill != nullptr ? IdOf(skill) : 0;
}
struct HotSlotTable {
    const void* slots[15];
};
// Each function sits at its game offset divided by 8: kind 0x20 at index 4, state 0x28 at 5, skill
// id 0x70 at 14, the last of the 15. The other entries stay null.
const HotSlotTable kHotSlotTable = [] {
    HotSlotTable t{};
    t.slots[standin::kHotSlotKind / 8] = reinterpret_cast<const void*>(&HotSlotKind);
    t.slots[standin::kHotSlotState / 8] = reinterpret_cast<const void*>(&HotSlotState);
    t.slots[standin::kHotSlotSkillId / 8] = reinterpret_cast<const void*>(&HotSlotSkillId);
    return t;
}();

void SetBar(size_t offset, const StandinBarEntry* entries, size_t count) {
    char* ui = static_cast<char*>(Standin_HostObjects()->ui);
    // A count of 0 leaves all three pointers null, so the bar reads as an empty vector. Otherwise
    // each call allocates a fresh pointer array and a fresh entry block.
    char** pointers = count != 0 ? reinterpret_cast<char**>(Block(count * sizeof(char*))) : nullptr;
    if (count != 0) {
        char* block = Block(count * kBarEntrySize);
        for (size_t i = 0; i < count; ++i) {
            char* entry = pointers[i] = block + i * kBarEntrySize;
            Put(entry, kBarKind, entries[i].kind);
            Put(entry, kBarState, entries[i].state);
            Put(entry, kBarSkillId, entries[i].skillId);
            Put(entry, kBarType, entries[i].type);
            Put(entry, kBarValue, entries[i].value);
            Put(entry, kBarC, entries[i].c);
            Put(entry, kBarM, entries[i].m);
        }
    }
    // The bar is a vector of three 8-byte pointers (begin, end, end of storage); end and end of
    // storage both lie count entries past begin.
    Put(ui, offset, pointers);
    Put(ui, offset + 8, pointers + count);
    Put(ui, offset + 16, pointers + count);
}

}  // namespace

// ---- behind the exported stubs

STANDIN_SKILLS_API StandinSkill* Standin_SkillOf(const void* skill) {
    return reinterpret_cast<StandinSkill*>(static_cast<char*>(const_cast<void*>(skill)) + standin::kSkillState);
}

extern "C" StandinSkillManager* Standin_SkillManagerOf(const void* character) {
    return reinterpret_cast<StandinSkillManager*>(static_cast<char*>(const_cast<void*>(character)) +
                                                  standin::kCharacterSkillManager);
}

extern "C" void* Standin_LearnedSkillManager(const void* character, void* fallback) {
    StandinSkillManager* manager = Standin_SkillManagerOf(character);
    // The embedded manager counts as learned only once its active list is set up, which Append
    // does on the first Standin_GiveSkill; before that, the caller's fallback is returned.
    return manager->active.first != nullptr ? manager : fallback;
}

extern "C" unsigned int Standin_SkillReference(const void* manager, unsigned int skillId) {
    const auto* m = static_cast<const StandinSkillManager*>(manager);
    // references runs parallel to the active ids: the skill at position k has its reference at
    // references[k]. A skill not in the list gives 0.
    for (const unsigned int* id = m->active.first; id != m->active.last; ++id)
        if (*id == skillId) return m->references[id - m->active.first];
    return 0;
}

extern "C" unsigned int Standin_SkillWithReference(const void* manager, unsigned int reference) {
    const auto* m = static_cast<const StandinSkillManager*>(manager);
    // Reference 0 means none, so it never matches. A reference shared by several skills answers
    // with the first such skill in the list.
    if (reference == 0) return 0;
    for (const unsigned int* id = m->active.first; id != m->active.last; ++id)
        if (m->references[id - m->active.first] == reference) return *id;
    return 0;
}

extern "C" void Standin_SkillModifierData(const void* skill, void* data) {
    // The whole SkillModifierData is zeroed first, then only its first four bytes take the skill's
    // modifier duration.
    std::memset(data, 0, standin::kSkillModifierDataSize);
    std::memcpy(data, &Standin_SkillOf(skill)->modifierDuration, sizeof(float));
}

extern "C" const StandinIdList* Standin_ItemSkillList(const void* character) {
    return &ItemSkillsOf(const_cast<void*>(character));
}

extern "C" int Standin_ControllerLifetime(const void* controller) {
    return Get<int32_t>(controller, kControllerLifetime);
}

extern "C" float Standin_FixedDamage(const void* manager, int type) {
    const FixedDamage* fixed = FixedDamageOf(manager);
    return fixed != nullptr && type >= 0 && type < kTypeCount ? fixed->damage[type] : 0.0f;
}

extern "C" int Standin_FixedDamageDuration(const void* manager, int type) {
    const FixedDamage* fixed = FixedDamageOf(manager);
    return fixed != nullptr && type >= 0 && type < kTypeCount ? fixed->durationMs[type] : 0;
}

extern "C" void* Standin_HotSlotsOf(const void* player) { return Get<void*>(player, kCharacterHotSlots); }

extern "C" void Standin_ActivateHotSlot(void* controller, unsigned int slot) {
    void** first = Get<void**>(controller, kHotSlotsVector);
    void** last = Get<void**>(controller, kHotSlotsVector + 8);
    // Nothing happens for a controller with no slot vector, a slot number past its end, or an
    // empty slot. Otherwise the slot number is noted in the journal and the owner casts the slot's
    // skill.
    if (first == nullptr || slot >= static_cast<size_t>(last - first) || first[slot] == nullptr) return;
    char what[32];
    std::snprintf(what, sizeof what, "%u", slot);
    Standin_JournalNote(kStandinNote, "hot slot", what);
    Standin_CastSkill(Get<void*>(controller, kHotSlotsOwner), Get<void*>(first[slot], kSlotSkill));
}

// ---- for scenarios and tests

STANDIN_SKILLS_API void Standin_SetupSkills() {
    if (g_playStats == nullptr) g_playStats = Block(0x100);
    // Each setup resets play time to 0; it also empties both bars, empties the pen by rebuilding
    // it with no pets, and drops the player's hot slots.
    Put<uint32_t>(g_playStats, standin::kPlayStatsPlayTime, 0);
    Standin_SetResult("?GetPlayStats@Character@GAME@@", reinterpret_cast<uint64_t>(g_playStats));
    Standin_SetBuffBar(nullptr, 0);
    Standin_SetDebuffBar(nullptr, 0);
    g_petCount = 0;
    RebuildPen();
    Put<void*>(Player(), kCharacterHotSlots, nullptr);
}

STANDIN_SKILLS_API void Standin_SetPlayTime(uint32_t ms) { Put(g_playStats, standin::kPlayStatsPlayTime, ms); }
STANDIN_SKILLS_API uint32_t Standin_PlayTime() { return Get<uint32_t>(g_playStats, standin::kPlayStatsPlayTime); }

STANDIN_SKILLS_API void* Standin_NewSkill(const char* className, const char* record, const char* tag) {
    // Gives null once 512 skills exist or when the object manager makes no object.
    if (g_skillCount == kMaxSkills) return nullptr;
    void* skill = Standin_AddObject(className, g_nextSkillId++);
    if (skill == nullptr) return nullptr;
    Standin_SetObjectName(skill, record);
    Standin_SetObjectString(skill, standin::kSkillState + offsetof(StandinSkill, displayTag), tag);
    StandinSkill* s = Standin_SkillOf(skill);
    s->enabled = 1;
    s->level = 1;
    // A completion of 1.0 marks a skill with no cooldown running. Standin_CastSkill drops it to 0,
    // and Standin_SkillTime climbs it back to 1.
    s->cooldownCompletion = 1.0f;
    g_skills[g_skillCount++] = skill;
    return skill;
}

STANDIN_SKILLS_API uint32_t Standin_SkillId(const void* skill) { return IdOf(skill); }

STANDIN_SKILLS_API void* Standin_NewSkillProfile(const char* iconPath, int32_t maxPoints) {
    char* profile = Block(0x200);
    Standin_SetObjectString(profile, standin::kProfileIconPath, iconPath);
    Put(profile, standin::kProfileMaxPoints, maxPoints);
    return profile;
}

STANDIN_SKILLS_API uint32_t Standin_GiveSkill(void* character, void* skill, uint32_t reference) {
    StandinSkillManager* manager = Standin_SkillManagerOf(character);
    // Reference numbers start at 1, so 0 keeps meaning none.
    if (manager->nextReference == 0) manager->nextReference = 1;
    // A full active list gives 0, and the skill gets no reference.
    if (!Append(manager->active, IdOf(skill))) return 0;
    if (reference == 0) reference = manager->nextReference++;
    // The reference goes at the index the id was just appended to. For example, the first skill
    // given with 0 gets reference 1 and nextReference becomes 2; a modifier given reference 1 then
    // shares it.
    manager->references[manager->active.last - manager->active.first - 1] = reference;
    Standin_SkillOf(skill)->reference = reference;
    return reference;
}

STANDIN_SKILLS_API void Standin_GiveItemSkill(void* character, void* skill) {
    // A full item-skill list drops the id without telling the caller.
    Append(ItemSkillsOf(character), IdOf(skill));
}

STANDIN_SKILLS_API void Standin_SetDurationDamage(void* character, int32_t type, float fixed, int32_t durationMs) {
    if (type < 0 || type >= kTypeCount) return;
    FixedDamage* entry = nullptr;
    // One entry per character. A new entry needs one of the 16 places free and a fresh
    // duration-damage manager; without both, the call does nothing.
    for (size_t i = 0; i < g_fixedDamageCount && entry == nullptr; ++i)
        if (g_fixedDamage[i].character == character) entry = &g_fixedDamage[i];
    if (entry == nullptr) {
        void* manager = g_fixedDamageCount < kMaxFixedDamage ? Standin_NewDurationDamage(nullptr, 0) : nullptr;
        if (manager == nullptr) return;
        // The character's own manager, whatever GetDurationDamageMgr answers for the others.
        Standin_SetObjectResult("?GetDurationDamageMgr@Character@GAME@@", character, reinterpret_cast<uint64_t>(manager));
        entry = &g_fixedDamage[g_fixedDamageCount++];
        *entry = FixedDamage{character, manager, {}, {}};
    }
    entry->damage[type] = fixed;
    entry->durationMs[type] = durationMs;
}

STANDIN_SKILLS_API void Standin_SetBuffBar(const StandinBarEntry* entries, size_t count) {
    SetBar(standin::kUiBuffBar, entries, count);
}

STANDIN_SKILLS_API void Standin_SetDebuffBar(const StandinBarEntry* entries, size_t count) {
    SetBar(standin::kUiDebuffBar, entries, count);
}

STANDIN_SKILLS_API void* Standin_AddPet(void* skill, int32_t lifetimeMs, bool uncounted) {
    if (g_petCount == kMaxPets) return nullptr;
    void* pet = Standin_NewCombatant("Monster", "records/creatures/pets/summoned.dbr", 1000.0);
    if (pet == nullptr) return nullptr;
    void* controller = nullptr;
    // Only a positive lifetime gets a controller; with 0 or less the pet has none and never leaves
    // the pen through Standin_SkillTime.
    if (lifetimeMs > 0) {
        const uint32_t id = g_nextControllerId++;
        controller = Standin_AddObject("ControllerMonster", id);
        if (controller == nullptr) return nullptr;
        Put(controller, kControllerLifetime, lifetimeMs);
        Standin_SetControllerId(pet, id);
    }
    // The skill's reference is copied at this moment, and the pen is rebuilt so the new pet shows
    // there with it.
    g_pets[g_petCount++] = Pet{pet, Standin_SkillOf(skill)->reference, uncounted, controller};
    RebuildPen();
    return pet;
}

STANDIN_SKILLS_API size_t Standin_PetCount() { return g_petCount; }

STANDIN_SKILLS_API void Standin_SetHotSlots(void* const* skills, size_t count) {
    char* controller = Block(0x100);
    // The array holds one pointer more than count. A null skill leaves its slot null in the zeroed
    // array, and Standin_ActivateHotSlot skips such a slot.
    void** slots = reinterpret_cast<void**>(Block((count + 1) * sizeof(void*)));
    for (size_t i = 0; i < count; ++i) {
        if (skills[i] == nullptr) continue;
        char* slot = Block(0x40);
        // The slot's first 8 bytes point at kHotSlotTable, so the game's virtual calls on the slot
        // land in the functions above.
        Put(slot, 0, &kHotSlotTable);
        Put(slot, kSlotSkill, skills[i]);
        slots[i] = slot;
    }
    Put(controller, kHotSlotsVector, slots);
    Put(controller, kHotSlotsVector + 8, slots + count);
    Put(controller, kHotSlotsVector + 16, slots + count);
    Put(controller, kHotSlotsOwner, Player());
    // Each call builds a new controller and puts it in place of the player's previous one.
    Put(Player(), kCharacterHotSlots, controller);
}

STANDIN_SKILLS_API void Standin_CastSkill(void* character, void* skill) {
    const auto update = GameEntry<ActiveUpdateEntry>(
        g_activeUpdate, "?SendSkillActiveUpdate@SkillServices_Character@GAME@@UEAAXPEBVSkill@2@AEBVSkillActiveState@2@@Z");
    alignas(8) unsigned char state[8] = {};
    state[4] = 1;  // the skill became active
    // The update goes out before the cooldown is set, so whatever answers the exported entry sees
    // the skill's state from before this cast.
    update(ServicesOf(character), skill, state);
    StandinSkill* s = Standin_SkillOf(skill);
    // A skill with cooldownTotal of 0 or less gets no cooldown and stays ready.
    if (s->cooldownTotal > 0) {
        s->cooldownRemaining = s->cooldownTotal;
        s->reason = kCooldownReason;
        s->cooldownCompletion = 0.0f;
    }
    // Only the main player's casts summon, and only with a skill whose class chain includes
    // Skill_SpawnPet; the pet takes the skill's petLifetime and counts toward the limit.
    if (character == Player() && IsOfClass(skill, "Skill_SpawnPet")) Standin_AddPet(skill, s->petLifetime, false);
}

STANDIN_SKILLS_API void Standin_SkillHit(void* character, void* skill, uint32_t targetId) {
    const auto result = GameEntry<TargetResultEntry>(
        g_targetResult,
        "?SendTargetResult@SkillServices_Character@GAME@@UEAAXPEBVSkill@2@AEBV?$vector@I@mem@@AEBVAttackInfo@2@@Z");
    uint32_t ids[1] = {targetId};
    const uint32_t* targets[3] = {ids, ids + 1, ids + 1};  // the game's vector: begin, end, end of storage
    // The attack info goes out as 64 zero bytes.
    alignas(16) unsigned char info[64] = {};
    result(ServicesOf(character), skill, targets, info);
}

STANDIN_SKILLS_API void Standin_SkillTime(int32_t ms) {
    for (size_t i = 0; i < g_skillCount; ++i) {
        StandinSkill* s = Standin_SkillOf(g_skills[i]);
        // Skills with no cooldown running are left alone.
        if (s->cooldownRemaining <= 0) continue;
        s->cooldownRemaining -= ms;
        if (s->cooldownRemaining <= 0) {
            s->cooldownRemaining = 0;
            s->reason = 0;
            s->cooldownCompletion = 1.0f;
        } else {
            // For example, with a total of 3000 ms and 3000 ms left, 1000 ms passing leaves 2000
            // ms, and completion becomes 1 - 2000/3000, about 0.33.
            s->cooldownCompletion = 1.0f - static_cast<float>(s->cooldownRemaining) / static_cast<float>(s->cooldownTotal);
        }
    }
    size_t kept = 0;
    // Compacts the pet list in place and keeps its order. Pets without a controller always stay; a
    // pet whose lifetime reaches 0 or less drops out, and its controller is left at 0.
    for (size_t i = 0; i < g_petCount; ++i) {
        void* controller = g_pets[i].controller;
        if (controller != nullptr) {
            const int32_t left = Get<int32_t>(controller, kControllerLifetime) - ms;
            Put(controller, kControllerLifetime, left > 0 ? left : 0);
            if (left <= 0) continue;  // its time is up
        }
        g_pets[kept++] = g_pets[i];
    }
    // The pen is rebuilt only when some pet left.
    if (kept != g_petCount) {
        g_petCount = kept;
        RebuildPen();
    }
    // Play time grows by ms; this writes through the play statistics that Standin_SetupSkills
    // allocates.
    Put(g_playStats, standin::kPlayStatsPlayTime, Standin_PlayTime() + static_cast<uint32_t>(ms));
}
