#include "configurator/open_configurator.h"

#include "configurator/configurator_window.h"
#include "configurator/game_requests.h"
#include "startup/cross_thread_flags.h"
#include "startup/pause_hook.h"
#include "startup/settings.h"
#include "startup/startup.h"

void OpenConfigurator() noexcept {
    if (PowerOff || Relaxed(ConfiguratorOpenFlag) || !Relaxed(PlayingModeFlag)) return;
    const HotkeyPauseHold hold;
    SetRelaxed(ConfiguratorOpenFlag, true);
    RequestGame(GameRequest::HoldOptionFloat);
    RunConfiguratorWindow();
    // The game saw Ctrl go down when the window opened, but not come up: it went to the window.
    SendKeyEvent(VK_CONTROL, false);
    SendKeyEvent(VK_CONTROL, true);
    // Clears ConfiguratorOpenFlag once the option is back and saved: the game never sees the window closed while
    // the option is still held.
    RequestGame(GameRequest::RestoreOptionFloat);
    BringGameWindowToFront();
}
