// The game's combat as the stand-in plays it (Game.dll): characters with life and a combat manager each, the
// main player's pets in his pen, and the stand-in's own hits and attacks, which call the exported
// CombatManager::ApplyDamage and TakeAttack at their entries, as the game's combat code does (so through
// whatever hook lies there).
#pragma once
#include <cstddef>
#include <cstdint>

#include "objects/host_objects.h"

namespace standin {
// A character: the stand-in keeps its life, life state, combat manager and pet pen in the object's own room.
constexpr size_t kCharacterLife = 0x4f08;           // double
constexpr size_t kCharacterLifeState = 0x4f10;      // u32
constexpr size_t kCharacterCombatManager = 0x4f18;  // its combat manager
constexpr size_t kCharacterPetPen = 0x4f20;         // its pet pen; null: none
constexpr uint32_t kAlive = 2;                      // game: the living state
constexpr uint32_t kDead = 3;

// A combat manager (game): the character it belongs to at + 0x08, the percentage of lost life counted at + 0x148,
// the amount taken off each recorded hit at + 0x2a4. Stand-in's choice: the attacker's id, and whether the
// character takes no damage at all.
constexpr size_t kManagerOwner = 0x08;
constexpr size_t kManagerAttacker = 0x10;  // u32
constexpr size_t kManagerRefuses = 0x14;   // byte
constexpr size_t kManagerLifeLossPercent = 0x148;
constexpr size_t kManagerReduction = 0x2a4;
constexpr size_t kManagerSize = 0x300;

// The game's pet pen: its list's sentinel node at + 0x08, the pet count at + 0x10; a node holds the pet's id,
// the summoning skill's reference and a flag byte.
struct PenNode {
    PenNode* next;
    PenNode* prev;
    uint32_t petId;
    uint32_t pad;
    uint32_t skillReference;
    uint8_t uncounted;
};
static_assert(offsetof(PenNode, petId) == 0x10 && offsetof(PenNode, skillReference) == 0x18 &&
                  offsetof(PenNode, uncounted) == 0x1c,
              "pet pen node");
constexpr size_t kPenList = 0x08;
constexpr size_t kPenCount = 0x10;

// What the stand-in's TakeAttack reads of its combat parameters (stand-in's choice): the life the attack takes
// and who attacks.
struct AttackParameters {
    double damage;
    uint32_t attackerId;
};
}  // namespace standin

// A living character of `className` ("Monster", "Player", "Character") with its record path, life and a combat
// manager, under a new id; null once the object manager is full.
STANDIN_OBJECTS_API void* Standin_NewCombatant(const char* className, const char* record, double life);
// An existing object (the main player) as a living character with a combat manager.
STANDIN_OBJECTS_API void Standin_MakeCombatant(void* character, double life);
STANDIN_OBJECTS_API void Standin_SetLife(void* character, double life, uint32_t state);
STANDIN_OBJECTS_API double Standin_Life(const void* character);
// The combat manager's amount taken off each hit, its percentage of lost life, and a refusal of all damage.
STANDIN_OBJECTS_API void Standin_SetCombatRules(void* character, float reduction, float lifeLossPercent, bool refuses);
// `owner`'s pen holds exactly these pets.
STANDIN_OBJECTS_API void Standin_SetPets(void* owner, const uint32_t* petIds, size_t count);

// `attackerId` hits `victim` for `damage` of a combat attribute type: ApplyDamage of the victim's combat manager
// (none for a null victim). Returns what ApplyDamage answered.
STANDIN_OBJECTS_API bool Standin_Hit(void* victim, uint32_t attackerId, float damage, int type);
// `attackerId` attacks `victim`, taking `damage` life: TakeAttack of its combat manager.
STANDIN_OBJECTS_API bool Standin_Attack(void* victim, uint32_t attackerId, double damage);
// How often the game's ApplyDamage ran, in all.
STANDIN_OBJECTS_API uint64_t Standin_DamageApplications();
