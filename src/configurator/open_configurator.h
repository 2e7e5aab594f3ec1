// Ctrl + [Configurator] VK_F5 on the hotkey thread: the settings window, while the game is being played. The
// window runs on the hotkey thread, which waits for it to close; meanwhile the game holds its option FloatName 10
// at 1.0. Afterwards Ctrl is released, the option is put back and saved, and the game window comes to the front.
// ConfiguratorOpenFlag stays set until the game's main thread has put the option back and saved it.
#pragma once

// Settings read: PowerOff.
void OpenConfigurator() noexcept;
