// What the exported stubs of the game's skills, skill managers, pets and hot slots (Game.dll) and of its textures
// (Engine.dll) call, and the records they read: plain C types only, both compilers see this header.
#pragma once

extern "C" {
// A skill's state as the stand-in keeps it, at + 0x4000 of the skill object (stand-in's choice). The game's own
// fields of a skill (the byte at + 0xb6, the i32 at + 0x3d8) are in overlay/skills.h.
struct StandinSkill {
    unsigned char displayTag[32];  // the game's string that GetDisplayNameTag returns
    unsigned int level;
    int type;
    unsigned char enabled;
    unsigned char itemSkill;
    unsigned char grantedEffect;
    unsigned char itemSkillAuto;
    int reason;                    // why the skill cannot be used now: 1 while its cooldown runs
    int cooldownTotal;             // ms
    int cooldownRemaining;         // ms
    float cooldownCompletion;      // 1.0 once the cooldown has run out
    float modifierDuration;        // the first float of its modifier data
    unsigned int reference;        // its reference number in its owner's skill manager
    void* profile;                 // the game's SkillProfile; null: none
    void* devotionParent;          // a skill; null: none
    unsigned char activeState[8];  // the game's SkillActiveState: its byte at + 4
    unsigned char skillState[16];  // the game's SkillState: its u32 at + 8
    int petLifetime;               // ms that a pet it summons lives
};

// A list of object ids in the game's vector layout, its storage inside the record.
#define STANDIN_MAX_SKILLS 64
struct StandinIdList {
    unsigned int* first;
    unsigned int* last;
    unsigned int* storageEnd;
    unsigned int ids[STANDIN_MAX_SKILLS];
};

// A character's skill manager (game: embedded at + 0x798 of the character): its active skill list, then the
// reference number of each of those skills (stand-in's choice).
struct StandinSkillManager {
    struct StandinIdList active;
    unsigned int references[STANDIN_MAX_SKILLS];
    unsigned int nextReference;
};

// ---- Game.dll (overlay/skills.cpp)
struct StandinSkill* Standin_SkillOf(const void* skill);
struct StandinSkillManager* Standin_SkillManagerOf(const void* character);
// The manager of a character that has learnt skills (Standin_GiveSkill); `fallback` for any other.
void* Standin_LearnedSkillManager(const void* character, void* fallback);
// The reference number of a skill of the manager (0: not one of its skills), and the first skill with a reference
// number (0: none).
unsigned int Standin_SkillReference(const void* manager, unsigned int skillId);
unsigned int Standin_SkillWithReference(const void* manager, unsigned int reference);
// The first float of the skill's modifier data into `data`, the rest of the record's 0x80 bytes zeroed.
void Standin_SkillModifierData(const void* skill, void* data);
const struct StandinIdList* Standin_ItemSkillList(const void* character);
int Standin_ControllerLifetime(const void* controller);
// A duration-damage manager's fixed damage and its duration in ms for a type; 0 for a manager given none.
float Standin_FixedDamage(const void* manager, int type);
int Standin_FixedDamageDuration(const void* manager, int type);
void* Standin_HotSlotsOf(const void* player);
// The game's activation of a hot slot: its skill is cast by the slot control's player.
void Standin_ActivateHotSlot(void* controller, unsigned int slot);

// ---- Engine.dll (overlay/textures.cpp)
// A texture's source rectangle: its whole picture; zeros for a texture the stand-in did not make.
void Standin_TextureRect(const void* texture, float* rect);
}
