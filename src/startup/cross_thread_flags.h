// Requests and switches that one thread sets and another serves: the hotkey thread and the settings window on
// one side, the game's threads (the per-frame driver and the replacements) on the other. Each is a single byte
// or 32-bit value; relaxed atomics give the same machine code as plain stores without a data race.
#pragma once

#include <atomic>
#include <cstdint>

// Drawn and shown while set; toggled by the hotkeys (HudVisible also by the console).
extern std::atomic<bool> InfoBoxVisible;
extern std::atomic<bool> HudVisible;

// The settings window is open.
extern std::atomic<bool> ConfiguratorOpenFlag;
// The game is leaving play (set while the exit replacement runs).
extern std::atomic<bool> LeavingPlayingModeFlag;
// The next frame with a player starts a new session.
extern std::atomic<bool> SessionFirstFrameFlag;
// The current session's first frame has run; the settings window opens only while it is set.
extern std::atomic<bool> PlayingModeFlag;

// Quick teleport: the selected place (-1: none) and the request to go there. The index is published before the
// request (RequestTeleport) and read after it, so that a request never travels with the index before it.
extern std::atomic<std::int32_t> TeleportIndex;
extern std::atomic<bool> TeleportRequestFlag;

extern std::atomic<bool> ResetDamageStatsFlag;
// A main-player death is held back until the kill shot is saved.
extern std::atomic<bool> DeathScreenshotPendingFlag;

// On-screen alerts: the item whose illusion was just added (0: none) and the nullification alert.
extern std::atomic<std::uint32_t> NewIllusionAlertItemId;
extern std::atomic<bool> NullificationAlertActive;

// A drop sound of that kind was played lately; cleared every second.
extern std::atomic<bool> LegendaryDropSoundPlayed;
extern std::atomic<bool> DoubleRareDropSoundPlayed;

// The recognised mod this session runs, decided on its first frame (the mod's script loading sets them too).
extern std::atomic<bool> ReignOfTerrorActive;
extern std::atomic<bool> DravenmoorActive;
extern std::atomic<bool> DomActive;
extern std::atomic<bool> PathOfAshvaleActive;

// The last character header the game read (its header value 0) asks for the stash token, which the session's first
// frame grants.
extern std::atomic<bool> CharacterHeaderFlag;

inline bool Relaxed(const std::atomic<bool>& flag) noexcept { return flag.load(std::memory_order_relaxed); }
inline void SetRelaxed(std::atomic<bool>& flag, bool value) noexcept { flag.store(value, std::memory_order_relaxed); }

// Asks the per-frame driver to teleport to place `index` of the list.
inline void RequestTeleport(std::int32_t index) noexcept {
    TeleportIndex.store(index, std::memory_order_relaxed);
    TeleportRequestFlag.store(true, std::memory_order_release);
}
