// The game calls of the settings window, carried out on the game's main thread: the window runs on the hotkey
// thread, where no game code may run, so it leaves each call here as a request and the per-frame driver serves
// them at its next frame, in the order they came.
//
// One thread asks (the hotkey thread), one serves (the game's main thread). A kind of request waits in the
// mailbox at most once: asking again before it is served only replaces its value, so the mailbox never fills
// and a dragged slider costs the game one call a frame at most. Serving an empty mailbox is one load.
#pragma once

#include <cstdint>

struct SettingKey;

enum class GameRequest : std::uint8_t {
    ReadGameState,        // what the window shows of the game (GameState)
    HoldOptionFloat,      // the game's option FloatName 10 := 1.0, its value kept
    RestoreOptionFloat,   // the kept value back, the game's options saved to its settings path, then
                          // ConfiguratorOpenFlag cleared: the window's closing as the game sees it
    Fog,                  // GraphicsEngine::EnableFog of the running engine
    AmbianceTime,         // the ambiance hour, then whether the day/night cycle runs
    TimeScale,            // GAME::SetTimeScale
    SettingNotWritten,    // tells the player on the game's console that a key could not be written
    Count
};

// ---- the hotkey thread

void RequestGame(GameRequest kind) noexcept;  // for the kinds without a value
void RequestFog(bool enabled) noexcept;
void RequestAmbianceTime(float hour, bool cycleRuns) noexcept;
void RequestTimeScale(float scale) noexcept;
// `key` is a row of SettingKeys(); when several are waiting, the console names the last.
void RequestSettingNotWrittenNotice(const SettingKey& key) noexcept;

// What the window shows of the game when it opens.
struct GameState {
    std::int32_t screenWidth = 1920;  // the render canvas (1920 by 1080 without one)
    std::int32_t screenHeight = 1080;
    bool singlePlayer = false;
    float ambianceHour = 0;
    bool teleportAllowed = false;
};

// Asks for the game's state; returns the number that GameStateAnswered answers for.
std::uint32_t AskGameState() noexcept;
// The state, once a frame has answered question `ticket` (or a later one); false, `state` untouched, until then.
bool GameStateAnswered(std::uint32_t ticket, GameState& state) noexcept;

// ---- the game's main thread

// The per-frame driver's step: every waiting request, oldest first.
void ServeGameRequests() noexcept;
