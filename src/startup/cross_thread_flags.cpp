/*
 * Defines the flags declared in the header with their starting values; constinit makes each one
 * hold its value before any dynamic initialiser or other thread reads it.
 */
#include "startup/cross_thread_flags.h"

constinit std::atomic<bool> InfoBoxVisible{true};
constinit std::atomic<bool> HudVisible{true};
constinit std::atomic<bool> ConfiguratorOpenFlag{false};
constinit std::atomic<bool> LeavingPlayingModeFlag{false};
// Starts set, so the very first frame with a player is treated as a new session, while the HUD and
// info boxes above start visible.
constinit std::atomic<bool> SessionFirstFrameFlag{true};
constinit std::atomic<bool> PlayingModeFlag{false};
constinit std::atomic<std::int32_t> TeleportIndex{0};
constinit std::atomic<bool> TeleportRequestFlag{false};
constinit std::atomic<bool> ResetDamageStatsFlag{false};
constinit std::atomic<bool> DeathScreenshotPendingFlag{false};
constinit std::atomic<std::uint32_t> NewIllusionAlertItemId{0};
constinit std::atomic<bool> NullificationAlertActive{false};
constinit std::atomic<bool> LegendaryDropSoundPlayed{false};
constinit std::atomic<bool> DoubleRareDropSoundPlayed{false};
constinit std::atomic<bool> ReignOfTerrorActive{false};
constinit std::atomic<bool> DravenmoorActive{false};
constinit std::atomic<bool> DomActive{false};
constinit std::atomic<bool> PathOfAshvaleActive{false};
constinit std::atomic<bool> CharacterHeaderFlag{false};
