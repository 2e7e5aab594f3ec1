// The roots through which we reach the game's objects, and the small accessors several features share.
//
// Game objects: the engine (`gEngine`, engine.dll), the game engine (`gGameEngine`, game.dll) and the game's
// application object (`MainAppObject`, found by pattern at start-up). Their fields are in hostapi/game/.
#pragma once

#include <cstdint>

#include "hostapi/game/app_object.h"
#include "hostapi/game/engine.h"
#include "hostapi/game/game_engine.h"

// The game's application object: null until start-up finds it, constant afterwards.
extern GAME::AppObject* MainAppObject;

// The pointers that `gEngine` and `gGameEngine` hold now (the game may replace them); null while the game's
// module or its variable is missing.
GAME::Engine* GetEngine() noexcept;
GAME::GameEngine* GetGameEngine() noexcept;

// The pet limit of `skill` at its current level.
std::uint32_t GetSkillPetLimit(GAME::Skill* skill);

// The render canvas's size; 1920 by 1080 while the game has no canvas.
std::int32_t GetScreenWidth();
std::int32_t GetScreenHeight();

// False while the engine has no game information.
bool IsSinglePlayer();
// `entity` stands in a region of the endless dungeon (the game has a dungeon generator that counts the region in).
bool IsInEndlessDungeon(const GAME::Entity* entity) noexcept;

// The game's option of the interface's scale (float option 11); 0 while the engine has no options.
float GetUiScale() noexcept;

// Sets the game's hour first, then lets the day cycle run (true) or stand still (false). Without the engine's
// ambiance manager nothing is set, and the hour reads 0.
void SetAmbianceTime(float hour, bool enabled);
float GetAmbianceTime();

// The game's text of `tag`, in storage that the game's next localization call overwrites: use it at once. Empty
// while the game has no localization manager.
const wchar_t* LocalizedText(const char* tag) noexcept;

namespace hostapi {
inline constexpr std::int32_t kDefaultScreenWidth = 1920;
inline constexpr std::int32_t kDefaultScreenHeight = 1080;
}  // namespace hostapi
