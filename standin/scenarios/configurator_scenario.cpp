// The settings window in the game with Kelvane loaded: Ctrl+F5 (scripted keys) opens it on Kelvane's hotkey thread
// once the game is being played; the game's main thread drives it with messages between its frames, and every game
// call but the hotkey thread's window test is made on the main thread.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "configurator/game_options.h"
#include "configurator/window_driver.h"
#include "frames/game_frames.h"
#include "runtime/journal_reading.h"
#include "runtime/standin_runtime.h"

namespace {

alignas(16) unsigned char g_options[0x100];
constexpr char kPlaces[] = "./Kelvane_TeleportList.txt";
constexpr char kBackground[] = "./_KelvaneData/Configurator/ConfiguratorBG.BMP";

void Frames(int count) {
    for (int i = 0; i < count; ++i) Standin_RunFrame(16);
}

// The game being played, whose options and teleport permission the window asks for.
void StartPlaying() {
    Standin_SetupFrames();
    Standin_SetResult("?GetOptions@Engine@GAME@@", reinterpret_cast<uint64_t>(g_options));
    Standin_SetResult("?GetIsSinglePlayer@GameInfo@GAME@@", 1);
    Standin_SetResult("?MainPlayerCanUsePersonalTeleport@GameEngine@GAME@@", 1);
    Frames(1);  // the session's first frame
}

HWND OpenWithCtrlF5() {
    Standin_HoldKeys({VK_CONTROL, VK_F5});
    return WaitForConfigurator(5000, [] { Frames(1); });
}

// Runs frames until the window is gone and the hotkey thread has finished a pass after it.
bool FramesUntilClosed(HWND form) {
    if (!WaitUntilClosed(form, 5000, [] { Frames(1); })) return false;
    const uint64_t passes = Standin_HotkeyPasses();
    for (int i = 0; i < 500 && Standin_HotkeyPasses() < passes + 1; ++i) {
        Frames(1);
        Sleep(5);
    }
    return Standin_HotkeyPasses() > passes;
}

void WritePlaces(const char* text) {
    if (FILE* f = std::fopen(kPlaces, "wb")) {
        std::fputs(text, f);
        std::fclose(f);
    }
}

std::string FileBytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void PutFile(const char* path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The debug output's lines since `from` that hold `text`.
std::vector<std::string> DebugLines(uint64_t from, const char* text) {
    std::vector<std::string> lines;
    StandinEntry e{};
    for (uint64_t i = from; Standin_JournalEntry(i, &e); ++i)
        if (e.kind == kStandinDebugString && std::strstr(e.text, text) != nullptr) lines.emplace_back(e.text);
    return lines;
}

std::string IniValue(const char* section, const char* key) {
    char value[64] = {};
    GetPrivateProfileStringA(section, key, "", value, sizeof value, "./Kelvane.ini");
    return value;
}

// Every game call since `from` was made on this thread, but the hotkey thread's test of the game window.
void ExpectGameCallsOnThisThread(uint64_t from) {
    StandinEntry e{};
    for (uint64_t i = from; Standin_JournalEntry(i, &e); ++i) {
        if (e.kind != kStandinGameCall || std::strstr(e.name, "?IsActive@WinWindow@GAME@@") != nullptr) continue;
        EXPECT_EQ(e.thread, GetCurrentThreadId()) << e.name;
    }
}

}  // namespace

TEST(ConfiguratorInGame, CtrlF5OpensItWhilePlayingAndTheGameFollowsOnItsMainThread) {
    WritePlaces("Port_Town, 10.00, 1.00, -20.00,\nRiver, 1.50, 2.50, 3.50,\nHill, 100.00, 0.00, 7.00,\n");
    const uint64_t from = Standin_JournalSize();

    // In the main menu, before the first frame of play: nothing opens, the game is not asked.
    ASSERT_TRUE(Standin_PressKeys({VK_CONTROL, VK_F5}));
    EXPECT_EQ(FindWindowW(nullptr, kConfiguratorTitle), nullptr);
    EXPECT_TRUE(JournalCalls("?SetFloat@Options@GAME@@").empty());

    StartPlaying();
    HWND form = OpenWithCtrlF5();
    ASSERT_NE(form, nullptr);
    Frames(2);
    EXPECT_EQ(Standin_OptionFloat(kStandinHeldOption), 1.0f);  // held while the window is open

    const std::string shown = IniValue("Settings", "ShowKills");
    Click(Find(form, IsCheckBox, L"Kill Counter"));
    EXPECT_NE(IniValue("Settings", "ShowKills"), shown);

    const size_t scales = JournalCalls("?SetTimeScale@GAME@@").size();
    MoveSlider(Sliders(form).back(), 150);
    Frames(2);
    ASSERT_EQ(JournalCalls("?SetTimeScale@GAME@@").size(), scales + 1);
    EXPECT_DOUBLE_EQ(JournalDouble(JournalCalls("?SetTimeScale@GAME@@").back(), 0), 2.0);
    EXPECT_EQ(IniValue("Settings", "GameSpeed"), "2.000");

    HWND places = ListAfter(form, L"Teleport List");
    EXPECT_EQ(ComboItems(places), (std::vector<std::wstring>{L"Port_Town", L"River", L"Hill"}));
    Choose(places, 1);
    const uint64_t beforeTeleport = Standin_JournalSize();
    Click(Find(form, IsPushButton, L"Teleport to"));
    ASSERT_TRUE(FramesUntilClosed(form));
    const std::vector<StandinEntry> jumps = JournalCalls("?InitiatePlayerTeleport@GameEngine@GAME@@");
    ASSERT_EQ(jumps.size(), 1u);
    EXPECT_EQ(std::vector<uint64_t>(jumps[0].args, jumps[0].args + 5), (std::vector<uint64_t>{1, 2, 3, 2, 0}));

    // Closed: Ctrl released for the game, the option put back and the game's options saved, the game in front.
    EXPECT_EQ(Standin_OptionFloat(kStandinHeldOption), kStandinHeldOptionStart);
    EXPECT_EQ(JournalNotes("options saved", from).size(), 1u);
    EXPECT_EQ(JournalNotes("input", beforeTeleport),
              (std::vector<std::string>{"key 17 down scan 29 size 40", "key 17 up scan 29 size 40"}));
    const std::vector<std::string> window = JournalNotes("window", beforeTeleport);
    EXPECT_GE(window.size(), 2u);
    ExpectGameCallsOnThisThread(from);
}

TEST(ConfiguratorInGame, SavePosAddsThePlayersPlaceAndTheNextOpeningSelectsIt) {
    WritePlaces("Port_Town, 10.00, 1.00, -20.00,\nRiver, 1.50, 2.50, 3.50,\n");
    StartPlaying();
    const uint64_t from = Standin_JournalSize();
    HWND form = OpenWithCtrlF5();
    ASSERT_NE(form, nullptr);
    Click(Find(form, IsPushButton, L"Save Pos."));
    ASSERT_TRUE(FramesUntilClosed(form));
    Frames(2);

    form = OpenWithCtrlF5();
    ASSERT_NE(form, nullptr);
    HWND places = ListAfter(form, L"Teleport List");
    EXPECT_EQ(ComboItems(places).size(), 3u);
    EXPECT_EQ(SendMessageW(places, CB_GETCURSEL, 0, 0), 2);
    PostMessageW(Find(form, IsCheckBox, L"Kill Counter"), WM_KEYDOWN, VK_ESCAPE, 0);
    ASSERT_TRUE(FramesUntilClosed(form));
    EXPECT_EQ(JournalNotes("options saved", from).size(), 2u);
    ExpectGameCallsOnThisThread(from);
}

TEST(ConfiguratorInGame, SavePosAppendsToAUtf16ListInUtf16) {
    const std::u16string places = u"\uFEFFPort_Town, 10.00, 1.00, -20.00,\r\nD\u00e4mmerflur, 1.50, 2.50, 3.50,\r\n";
    const std::string bytes(reinterpret_cast<const char*>(places.data()), places.size() * 2);
    PutFile(kPlaces, bytes);
    StartPlaying();
    const uint64_t from = Standin_JournalSize();
    HWND form = OpenWithCtrlF5();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(ComboItems(ListAfter(form, L"Teleport List")), (std::vector<std::wstring>{L"Port_Town", L"D\u00e4mmerflur"}));
    Click(Find(form, IsPushButton, L"Save Pos."));
    ASSERT_TRUE(FramesUntilClosed(form));
    Frames(2);

    // The player's place as one more UTF-16 line after the two.
    const std::string after = FileBytes(kPlaces);
    ASSERT_GT(after.size(), bytes.size());
    EXPECT_EQ(after.substr(0, bytes.size()), bytes);
    std::u16string added((after.size() - bytes.size()) / 2, u'\0');
    std::memcpy(added.data(), after.data() + bytes.size(), added.size() * 2);
    EXPECT_EQ(after.size() % 2, 0u);
    EXPECT_TRUE(added.ends_with(u",\r\n"));
    EXPECT_EQ(std::count(added.begin(), added.end(), u','), 4);
    EXPECT_EQ(Standin_JournalCount(kStandinMessageBox, nullptr), 0u);

    form = OpenWithCtrlF5();
    ASSERT_NE(form, nullptr);
    HWND list = ListAfter(form, L"Teleport List");
    EXPECT_EQ(ComboItems(list).size(), 3u);
    EXPECT_EQ(SendMessageW(list, CB_GETCURSEL, 0, 0), 2);
    PostMessageW(form, WM_CLOSE, 0, 0);
    ASSERT_TRUE(FramesUntilClosed(form));
    ExpectGameCallsOnThisThread(from);
}

TEST(ConfiguratorInGame, ADamagedBackgroundPictureGivesThePlainBackgroundAndOneLine) {
    const std::string intact = FileBytes(kBackground);
    ASSERT_GT(intact.size(), 20000u);
    const auto withFields = [&intact](std::initializer_list<std::pair<size_t, uint32_t>> fields) {
        std::string bytes = intact;
        for (const auto& [at, value] : fields) std::memcpy(&bytes[at], &value, sizeof value);
        return bytes;
    };
    struct Damage {
        const char* what;
        std::string bytes;
    };
    const Damage damaged[] = {
        {"cut to 54 bytes", intact.substr(0, 54)},
        {"cut to 1000 bytes", intact.substr(0, 1000)},
        {"cut to 20000 bytes", intact.substr(0, 20000)},
        {"a header claiming 30000 x 30000 pixels", withFields({{18, 30000}, {22, 30000}})},
        {"a data offset of 0x7ffffff0", withFields({{10, 0x7ffffff0}})},
    };
    StartPlaying();
    const COLORREF plain = GetSysColor(COLOR_BTNFACE);
    for (const Damage& d : damaged) {
        SCOPED_TRACE(d.what);
        PutFile(kBackground, d.bytes);
        const uint64_t from = Standin_JournalSize();
        HWND form = OpenWithCtrlF5();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(CornerColour(form, [] { Frames(1); }), plain);
        EXPECT_EQ(DebugLines(from, "ConfiguratorBG.BMP").size(), 1u);
        PostMessageW(form, WM_CLOSE, 0, 0);
        ASSERT_TRUE(FramesUntilClosed(form));
    }

    // The picture as shipped is shown, and nothing is said of it.
    PutFile(kBackground, intact);
    const uint64_t from = Standin_JournalSize();
    HWND form = OpenWithCtrlF5();
    ASSERT_NE(form, nullptr);
    EXPECT_NE(CornerColour(form, [] { Frames(1); }), plain);
    EXPECT_TRUE(DebugLines(from, "ConfiguratorBG.BMP").empty());
    PostMessageW(form, WM_CLOSE, 0, 0);
    ASSERT_TRUE(FramesUntilClosed(form));
}
