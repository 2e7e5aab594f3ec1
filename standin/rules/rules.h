// The rules group of the stand-in game: the engine's start, item rolls, characters' first update, proxies, and
// what scenarios make of them. The game's own values are the game's where a Part fixes them (offsets marked
// "game"), else the stand-in's choice (rules/rules_api.h).
#pragma once
#include <cstddef>
#include <cstdint>

#ifdef STANDIN_GAME_BUILD
#define STANDIN_RULES_GAME_API extern "C" __declspec(dllexport)
#else
#define STANDIN_RULES_GAME_API extern "C" __declspec(dllimport)
#endif
#ifdef STANDIN_ENGINE_BUILD
#define STANDIN_RULES_ENGINE_API extern "C" __declspec(dllexport)
#else
#define STANDIN_RULES_ENGINE_API extern "C" __declspec(dllimport)
#endif

namespace standin::rules {
constexpr size_t kCharacterDescriptionTag = 0x408;  // game string (game)
constexpr size_t kCharacterDeathEffect = 0x1e30;    // game string (game)
constexpr size_t kProxyLevelLimit = 0x4d0;          // u32 (game)
constexpr size_t kProxySize = 0x500;
constexpr size_t kAttributeValues = 0x10;           // begin and end of the attribute's floats (game)
constexpr size_t kDayNightHourB = 0x18;             // f32 (game)
constexpr size_t kDayNightHourA = 0x1c;             // f32 (game)
constexpr size_t kDayNightAngles = 0x28;            // four f32 (game)
// The engine's start, as the stand-in declares it (game_decls.h).
constexpr const char* kEngineInitialize = "?Initialize@Engine@GAME@@UEAA_NPEAXMPEBDHHN@Z";
}  // namespace standin::rules

// ---- Engine.dll
// The game's start: the engine is initialized through its exported entry, on a thread bound to the first processor
// of the process, with the process's module and command line and the STANDIN_ENGINE_* values (rules/rules_api.h).
// Returns the engine's answer, false when an argument did not arrive as passed; the processors its thread had while
// it ran are journalled as a note "engine initialize" ("0x..." mask).
STANDIN_RULES_ENGINE_API bool Standin_StartEngine();

// ---- Game.dll
// The game's roll of an attribute's values (found by pattern): each value by `percent`, the generator's state the
// first field of `generator`.
STANDIN_RULES_GAME_API void Standin_AttributeJitter(void* attribute, float percent, void* generator);
// A character of `className` ("Monster", "Player" ...) in the object manager, with its record path, description
// tag and death effect.
STANDIN_RULES_GAME_API void* Standin_RulesNewCharacter(const char* className, const char* record, const char* tag,
                                                       const char* deathEffect);
// A proxy (its level limit at 0).
STANDIN_RULES_GAME_API void* Standin_RulesNewProxy();
