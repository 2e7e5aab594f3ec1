// The potions group of the stand-in game (Game.dll): the potion options of the hot slots with their character and
// controller, a player controller's cooldowns, the game's hot-slot bar that asks its options, an enemy's dispel
// skill, the game engine's collection of looks, and items put on and taken off a character. The game's own code
// here calls the exported entries, so it goes through any hook laid on them.
//
// Offsets marked "game" are the game's; the others are the stand-in's choice.
#pragma once
#include <cstddef>
#include <cstdint>

#ifdef STANDIN_GAME_BUILD
#define STANDIN_POTIONS_API extern "C" __declspec(dllexport)
#else
#define STANDIN_POTIONS_API extern "C" __declspec(dllimport)
#endif

namespace standin::potions {
// A potion option of the hot slots.
constexpr size_t kOptionCharacter = 0x08;   // game: its character; may be null
constexpr size_t kOptionType = 0x10;        // game: i32, 2 health, 3 energy
constexpr size_t kOptionCount = 0x14;       // i32: potions available
constexpr size_t kOptionController = 0x18;  // the controller whose cooldowns it shows; may be null
constexpr size_t kOptionSize = 0x40;
// A player controller's cooldowns (game): a map at + 0x4f0 (sentinel, count) whose nodes hold the remaining
// milliseconds at + 0x44 and the potion type at + 0x108; their key (stand-in's) at + 0x20.
constexpr size_t kControllerCooldowns = 0x4f0;
constexpr size_t kCooldownKey = 0x20;
constexpr size_t kCooldownRemainingMs = 0x44;
constexpr size_t kCooldownType = 0x108;
constexpr size_t kCooldownNodeSize = 0x110;

constexpr int32_t kHealthPotion = 2;
constexpr int32_t kEnergyPotion = 3;
// A whole cooldown of a type: 12 s for health, 25 s for energy, 10 s for any other.
constexpr int32_t kHealthCooldownMs = 12000;
constexpr int32_t kEnergyCooldownMs = 25000;
constexpr int32_t kOtherCooldownMs = 10000;

// The slot of the collection a look goes in: by the item's class.
constexpr int kWeaponSlot = 1;
constexpr int kArmorSlot = 2;
constexpr int kOtherSlot = 0;

// The dispel skill's projectile, as the stand-in declares it (game_decls.h).
constexpr const char* kDispelProjectile =
    "?CreateProjectile@Skill_DispelMagic@GAME@@UEAAPEAVEntity@2@PEAVCharacter@2@AEBVWorldCoords@2@IMHN@Z";
}  // namespace standin::potions

struct StandinCooldown {
    int32_t potionType;
    int32_t remainingMs;
};

// A potion option of `character` (may be null) of a type, showing the cooldowns of `controller` (may be null).
STANDIN_POTIONS_API void* Standin_NewPotionOption(void* character, void* controller, int32_t type, int32_t count);
// A player controller of `character`: what the character's GetControllerId answers, in the object manager, with no
// cooldown running.
STANDIN_POTIONS_API void* Standin_NewPlayerController(void* character);
// The controller's cooldowns, exactly these, in this key order.
STANDIN_POTIONS_API void Standin_SetCooldowns(void* controller, const StandinCooldown* cooldowns, size_t count);
// The game's hot-slot bar: asks each option for its cooldown completion through the exported entry, and keeps
// the answers in `fractions`.
STANDIN_POTIONS_API void Standin_ShowPotionSlots(void* const* options, size_t count, float* fractions);
// An enemy's dispel skill cast by `caster` at the character `targetId`: the skill's projectile is created through
// the exported entry, with its speed, level and lifetime; it checks that each argument arrived as passed.
STANDIN_POTIONS_API void Standin_CastDispel(void* caster, uint32_t targetId);
// The game engine adds the item's look to the collection (through the exported entry): the game's answer, whether
// the look was new.
STANDIN_POTIONS_API bool Standin_CollectLook(const void* item);
// The item put on `character` in a slot, and taken off, through the exported entries.
STANDIN_POTIONS_API void Standin_Equip(void* item, void* character, const char* slot);
STANDIN_POTIONS_API void Standin_Unequip(void* item, void* character);
