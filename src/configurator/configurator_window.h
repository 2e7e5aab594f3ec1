// The settings window ("Configurator"): the settings a player changes while the game runs. Each control sets its
// global at once and writes its key into "./Kelvane.ini" at once; the few that act on the running game (fog, time
// of day, game speed, game balance, teleport) leave requests for the game's main thread. It runs on the hotkey
// thread, inside OpenConfigurator.
#pragma once

inline constexpr wchar_t kConfiguratorCaption[] = L"Kelvane v1.107 PT Configurator";
inline constexpr wchar_t kConfiguratorBackground[] = L"./_KelvaneData/Configurator/ConfiguratorBG.BMP";

// Builds the window, runs it until it is closed (its close box, "Exit", Escape, "Teleport to", "Save Pos.") and
// takes it down again.
void RunConfiguratorWindow() noexcept;

// The window's scale: [Configurator] ScaleFactor (not finite: 1.0); exactly 1.0 on a canvas taller than 1080
// pixels follows the canvas; then held within 1.0 .. 3.0.
float ConfiguratorScale(float configured, int canvasHeight) noexcept;

// The game-speed slider runs from 0 to 250 for speeds 0.50 to 3.00.
inline constexpr int kGameSpeedSliderMax = 250;
// Where the slider starts for a speed: rounded to its steps and held within its range (1.00 when not finite).
int GameSpeedSliderPosition(float speed) noexcept;
// The position the slider takes when moved to `position`: 49 to 51 snap to 50, so that 1.00 is easy to hit.
int SnapGameSpeedPosition(int position) noexcept;
// The speed of a slider position: (position + 50) / 100.
float GameSpeedAt(int position) noexcept;
