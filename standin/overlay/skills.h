// The game's skills as the stand-in plays them (Game.dll, skills.cpp): skills with their names, levels, kinds,
// cooldowns and profiles; each character's skill manager with reference numbers, its item skills, its skill
// services and the fixed damage over time of its duration-damage manager (the pickup group's); the UI's buff and debuff bars; pets that a summoning skill brings into the
// main player's pen, each with a controller whose lifetime runs out; the player's hot slots, whose activation casts
// a skill. Casting a skill or hitting with it goes through the exported SkillServices_Character entries, as the
// game's skill code does, so through whatever hook lies there. The game's time for all of it passes only in
// Standin_SkillTime. Textures with sizes and pictures are Engine.dll's (textures.cpp).
#pragma once
#include <cstddef>
#include <cstdint>

#include "overlay/skills_api.h"

#ifdef STANDIN_GAME_BUILD
#define STANDIN_SKILLS_API extern "C" __declspec(dllexport)
#else
#define STANDIN_SKILLS_API extern "C" __declspec(dllimport)
#endif
#ifdef STANDIN_ENGINE_BUILD
#define STANDIN_TEXTURES_API extern "C" __declspec(dllexport)
#else
#define STANDIN_TEXTURES_API extern "C" __declspec(dllimport)
#endif

namespace standin {
// A skill (game): the byte that gives it its own buff rules, and the i32 that marks a devotion.
constexpr size_t kSkillOwnBuffRules = 0xb6;
constexpr size_t kSkillDevotionKind = 0x3d8;
constexpr size_t kSkillState = 0x4000;  // StandinSkill (stand-in's choice)
// A character (game): its skill manager is embedded here.
constexpr size_t kCharacterSkillManager = 0x798;
// A skill profile (game): the icon's path (a game string) and the devotion's points.
constexpr size_t kProfileIconPath = 0x88;
constexpr size_t kProfileMaxPoints = 0x120;
// The UI object (game): the buff and debuff bars, vectors of pointers to bar entries.
constexpr size_t kUiBuffBar = 0x427b0;
constexpr size_t kUiDebuffBar = 0x427c8;
// The play statistics (game): the play-time counter, in milliseconds.
constexpr size_t kPlayStatsPlayTime = 0x40;
// The game's SkillModifierData is this big; GetSkillModifierData writes all of it.
constexpr size_t kSkillModifierDataSize = 0x80;
// A hot slot's virtual functions (game): its kind (0: a skill), its state (1: ready) and its skill's id.
constexpr size_t kHotSlotKind = 0x20;
constexpr size_t kHotSlotState = 0x28;
constexpr size_t kHotSlotSkillId = 0x70;
}  // namespace standin

// What a bar entry holds (the game keeps them at + 0x248, + 0x24c, + 0x254, + 0x258, + 0x25c, + 0x264 and + 0x268):
// kind, state (2: the skill is not used), skill id (0: none), combat attribute type, the value shown as damage per
// second, and the two values c and m.
struct StandinBarEntry {
    int32_t kind;
    int32_t state;
    uint32_t skillId;
    int32_t type;
    uint32_t value;
    int32_t c;
    int32_t m;
};

// The main player's play statistics as GetPlayStats gives them, play time 0; the bars empty. Call first.
STANDIN_SKILLS_API void Standin_SetupSkills();
STANDIN_SKILLS_API void Standin_SetPlayTime(uint32_t ms);
STANDIN_SKILLS_API uint32_t Standin_PlayTime();

// A new skill of `className` ("Skill", "Skill_Passive", "Skill_SpawnPet", "Skill_TargetedSpawnPet",
// "Skill_BuffSelfShield", "Skill_PassiveOnHitBuffShield") with its record path and display-name tag ("" for none),
// enabled, level 1; its state is Standin_SkillOf's to change.
STANDIN_SKILLS_API void* Standin_NewSkill(const char* className, const char* record, const char* tag);
STANDIN_SKILLS_API uint32_t Standin_SkillId(const void* skill);
// A profile with an icon path ("" for none) and the devotion's points.
STANDIN_SKILLS_API void* Standin_NewSkillProfile(const char* iconPath, int32_t maxPoints);
// `character` learns `skill` (its active skill list); `reference` 0 gives the skill a reference number of its own,
// another shares that one (a modifier of the skill that has it). Returns the skill's reference number.
STANDIN_SKILLS_API uint32_t Standin_GiveSkill(void* character, void* skill, uint32_t reference);
STANDIN_SKILLS_API void Standin_GiveItemSkill(void* character, void* skill);
// The fixed damage and its duration in ms that the character's duration-damage manager gives for a type; the first
// call gives the character a manager of its own (GetDurationDamageMgr answers it for this character).
STANDIN_SKILLS_API void Standin_SetDurationDamage(void* character, int32_t type, float fixed, int32_t durationMs);
STANDIN_SKILLS_API void Standin_SetBuffBar(const StandinBarEntry* entries, size_t count);
STANDIN_SKILLS_API void Standin_SetDebuffBar(const StandinBarEntry* entries, size_t count);

// A pet of `skill` in the main player's pen, with a controller that lives `lifetimeMs` (0: none at all); an
// uncounted pet does not count towards the skill's limit. Null once the object manager is full.
STANDIN_SKILLS_API void* Standin_AddPet(void* skill, int32_t lifetimeMs, bool uncounted);
STANDIN_SKILLS_API size_t Standin_PetCount();
// The main player's hot slots: one per skill (null: an empty slot).
STANDIN_SKILLS_API void Standin_SetHotSlots(void* const* skills, size_t count);

// The game's skill code: `character` casts `skill` (the active update goes out, its cooldown starts, a summoning
// skill brings a pet), or hits `targetId` with it.
STANDIN_SKILLS_API void Standin_CastSkill(void* character, void* skill);
STANDIN_SKILLS_API void Standin_SkillHit(void* character, void* skill, uint32_t targetId);
// The game's time passes: cooldowns run down, pets' lifetimes run out (a pet whose time is up leaves the pen), the
// play-time counter moves on.
STANDIN_SKILLS_API void Standin_SkillTime(int32_t ms);

// A texture for `path` (LoadTexture gives it) of a size, all of one colour (0xAARRGGBB).
STANDIN_TEXTURES_API void* Standin_NewTexture(const char* path, uint32_t width, uint32_t height, uint32_t argb);
