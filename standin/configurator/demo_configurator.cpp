/*
 * Runs the settings window through one scripted visit and checks each step. It first registers the
 * results the window asks the game for and writes a teleport list file. It then holds Ctrl+F5 and
 * waits for the window while game frames keep running. Next it toggles "Kill Counter" and checks
 * the ini file, moves the last slider and checks the journal for one new time-scale call, saves
 * the window's picture as a PNG, and closes the window with Escape. Each check is ANDed into
 * `fine`, so the function returns 0 only when every check passed.
 */
#include "configurator/demo_configurator.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "configurator/game_options.h"
#include "configurator/window_driver.h"
#include "frames/game_frames.h"
#include "hostapi/png_writer.h"
#include "runtime/journal_reading.h"

namespace {

// Its address is returned as the options object; this file never writes to it.
alignas(16) unsigned char g_options[0x100];

// Passed as the `meanwhile` callback so game frames keep running on this thread while the code
// waits for the window.
void Frame() { Standin_RunFrame(16); }

// A missing key reads as an empty string, and values longer than 63 characters are cut short. The
// path is relative to the current directory.
std::string IniValue(const char* key) {
    char value[64] = {};
    GetPrivateProfileStringA("Settings", key, "", value, sizeof value, "./Kelvane.ini");
    return value;
}

}  // namespace

int Standin_DemoConfigurator(const wchar_t* picture) {
    std::printf("\nThe settings window:\n");
    // These results are set before the hotkey is held, so they are already in place when the
    // window opens.
    Standin_SetResult("?GetOptions@Engine@GAME@@", reinterpret_cast<uint64_t>(g_options));
    Standin_SetResult("?GetIsSinglePlayer@GameInfo@GAME@@", 1);
    Standin_SetResult("?MainPlayerCanUsePersonalTeleport@GameEngine@GAME@@", 1);

    // The player's places, which the window reads when it opens.
    if (FILE* places = std::fopen("Kelvane_TeleportList.txt", "wb")) {
        // Opened in binary mode, so each "\n" is written as a bare line feed.
        std::fputs("Broken Hills, -1759.00, 0.27, 1844.00,\nPort Valbury, -3694.00, -0.52, -1241.00,\n", places);
        std::fclose(places);
    }
    Standin_HoldKeys({VK_CONTROL, VK_F5});
    // Returns null if no visible window has the caption within 5000 ms.
    HWND form = WaitForConfigurator(5000, Frame);
    if (form == nullptr) {
        std::printf("  Ctrl+F5: no window opened\n");
        return 1;
    }
    // The window should hold option 10 at 1.0 while it is open, and these frames let that take
    // effect before it is read.
    for (int i = 0; i < 3; ++i) Frame();
    std::printf("  Ctrl+F5 opens \"%ls\" on Kelvane's hotkey thread; meanwhile the game's option 10 is %.2f\n",
                kConfiguratorTitle, Standin_OptionFloat(kStandinHeldOption));
    bool fine = Standin_OptionFloat(kStandinHeldOption) == 1.0f;

    HWND kills = Find(form, IsCheckBox, L"Kill Counter");
    // Records the state the box will have after the click. An unchecked box gives true, so the ini
    // file must then read "True".
    const bool ticked = !Checked(kills);
    Click(kills);
    std::printf("  \"Kill Counter\" %s: Kelvane.ini now holds ShowKills=%s\n", ticked ? "ticked" : "unticked",
                IniValue("ShowKills").c_str());
    fine = fine && IniValue("ShowKills") == (ticked ? "True" : "False");

    // Counts the calls before the slide, so exactly one new call is expected afterwards.
    const size_t scales = JournalCalls("?SetTimeScale@GAME@@").size();
    MoveSlider(Sliders(form).back(), 100);
    // The speed is applied at the game's next frame, not during the slide.
    for (int i = 0; i < 2; ++i) Frame();
    const std::vector<StandinEntry> set = JournalCalls("?SetTimeScale@GAME@@");
    // The call must come from this thread, because this is the thread that runs Frame.
    const bool told = set.size() == scales + 1 && set.back().thread == GetCurrentThreadId();
    std::printf("  The game-speed slider moved (\"%ls\"): the game's speed is set to %.2f on the game's own thread "
                "at its next frame, and Kelvane.ini holds GameSpeed=%s\n",
                TextOf(Beside(Sliders(form).back(), 1)).c_str(), told ? JournalDouble(set.back(), 0) : 0.0,
                IniValue("GameSpeed").c_str());
    fine = fine && told;

    Sleep(200);  // the window paints what changed
    int width = 0;
    int height = 0;
    const std::vector<uint32_t> pixels = WindowPicture(form, width, height);
    // The stride is `width`, because WindowPicture packs its rows with no padding.
    const bool saved = !pixels.empty() && WritePngFile(picture, pixels.data(), static_cast<uint32_t>(width),
                                                       static_cast<uint32_t>(height), static_cast<size_t>(width));
    std::printf("  its picture (%d x %d) is %s\n", width, height, saved ? "saved" : "NOT saved");
    fine = fine && saved;

    // Marks the journal size, so the notes counted below are only those made after Escape.
    const uint64_t from = Standin_JournalSize();
    // Posted rather than sent, so this thread is not blocked while the window closes.
    PostMessageW(Find(form, IsCheckBox, L"Kill Counter"), WM_KEYDOWN, VK_ESCAPE, 0);
    const bool closed = WaitUntilClosed(form, 5000, Frame);
    for (int i = 0; i < 3; ++i) Frame();
    std::printf("  Escape closes it: Ctrl is released for the game (%zu key events), the game's option 10 is %.2f "
                "again and its options are saved (%zu time(s))\n",
                Standin_Notes("input", from).size(), Standin_OptionFloat(kStandinHeldOption),
                Standin_Notes("options saved", from).size());
    // Exactly one save is required, and option 10 must be back at its start value of 0.75.
    fine = fine && closed && Standin_Notes("options saved", from).size() == 1 &&
           Standin_OptionFloat(kStandinHeldOption) == kStandinHeldOptionStart;
    return fine ? 0 : 1;
}
