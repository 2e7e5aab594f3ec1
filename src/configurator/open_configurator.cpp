#include "configurator/open_configurator.h"

#include <windows.h>

#include "configurator/configurator_window.h"
#include "configurator/game_requests.h"
#include "startup/cross_thread_flags.h"
#include "startup/settings.h"

namespace {

void SendCtrl(bool up) noexcept {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = VK_CONTROL;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(VK_CONTROL, 0));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &input, sizeof input);
}

}  // namespace

void OpenConfigurator() noexcept {
    if (PowerOff || Relaxed(ConfiguratorOpenFlag) || !Relaxed(PlayingModeFlag)) return;
    SetRelaxed(ConfiguratorOpenFlag, true);
    RequestGame(GameRequest::HoldOptionFloat);
    RunConfiguratorWindow();
    // The game saw Ctrl go down when the window opened, but not come up: it went to the window.
    SendCtrl(false);
    SendCtrl(true);
    RequestGame(GameRequest::RestoreOptionFloat);
    SetRelaxed(ConfiguratorOpenFlag, false);
    // Found anew: the game may have made its window again while ours was open.
    if (HWND game = FindWindowW(L"Ashvale", L"Ashvale")) {
        SwitchToThisWindow(game, TRUE);
        SetForegroundWindow(game);
    }
}
