// Kelvane's teleport list in the stand-in game, read from the inside: Kelvane's code is linked into this program
// and its hooking layer lays the per-frame replacement on this program's frame function. The list is loaded on
// the first frame, places are saved and teleported to by the requests the settings window makes, and the files
// are read back from the game's folder.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "gameplay/teleport_list.h"
#include "hostapi/game/app_object.h"
#include "hostapi/game_string.h"
#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"
#include "kills/kills_standin.h"
#include "localization/localization.h"
#include "objects/host_objects.h"
#include "overlay/name_tables.h"
#include "overlay/session_standin.h"
#include "pickup/pickup.h"
#include "runtime/journal_reading.h"
#include "runtime/standin_runtime.h"
#include "startup/constants.h"
#include "startup/cross_thread_flags.h"
#include "startup/hook_table.h"
#include "startup/settings.h"
#include "teleport/teleport.h"
#include "test_state.h"

extern "C" __declspec(dllimport) void* Standin_SetupGame(void* window);

// The game's per-frame function, as the game's executable has it (this program stands in for the executable).
extern "C" __attribute__((noipa)) void Standin_GameplayGameFrame(void*, std::uint64_t) {
    Standin_JournalNote(kStandinNote, "game frame", "");
}

namespace {

constexpr const char* kTeleport = "?InitiatePlayerTeleport@GameEngine@GAME@@QEAAXHHHH_N@Z";

std::string FileText(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Teleports() {
    std::vector<std::string> out;
    StandinEntry e{};
    for (uint64_t i = 0; Standin_JournalEntry(i, &e); ++i)
        if (e.kind == kStandinGameCall && std::strcmp(e.name, kTeleport) == 0) {
            std::string line;
            for (int a = 0; a < 5; ++a)
                line += (a ? " " : "") + std::to_string(static_cast<int32_t>(static_cast<uint32_t>(e.args[a])));
            out.push_back(line);
        }
    return out;
}

std::vector<std::wstring> Names() {
    std::vector<std::wstring> names;
    TeleportListGuard guard;
    for (const TeleportLocation& place : TeleportList) names.push_back(place.displayName);
    return names;
}

class TeleportInTheGame : public testing::Test {
protected:
    static void SetUpTestSuite() {
        Standin_StartMessageBoxWatcher();
        MainAppObject = static_cast<GAME::AppObject*>(Standin_SetupGame(nullptr));
        host::GameFrame = reinterpret_cast<decltype(host::GameFrame)>(&Standin_GameplayGameFrame);
        SetRelaxed(SessionFirstFrameFlag, false);  // a session under way: its set-up is not what is looked at here
        ASSERT_EQ(AttachHookRows(HookRowsReplacing(HookTable(), &host::GameFrame), HookSettings{}, 0), 0);
        KeepTestStateForTheProcess();  // the hooks, and what they lead to, stay for the process
        region_ = Standin_NewRegion(1000, 0, -2000);
        areaTag_ = new GameString(std::string_view("tagMapPortValbury"));
    }

    void SetUp() override {
        Standin_JournalClear();
        DeleteFileA(kTeleportListPath);
        DeleteFileA(kCharacterInfoPath);
        for (const auto& [tag, text] : {std::pair{"tagUGBrokenHills02", L"Broken Hills"},
                                        std::pair{"tagUGVoidlands01", L"Voidlands, East"},
                                        std::pair{"tagAVX1UGAncientGrove01", L"Ancient Grove"},
                                        std::pair{"tagMapPortValbury", L"Port Valbury"},
                                        std::pair{"tagAVX1UGMalmouthAetherialFactory02", L"Aetherial Factory"}})
            Standin_SetTagText(tag, text);
        player_ = Standin_HostObjects()->player;
        Standin_PlaceEntity(player_, region_, 10.25f, -2.5f, 7.0f);
        Standin_SetResult("?GetMainPlayer@GameEngine@GAME@@", reinterpret_cast<uint64_t>(player_));
        Standin_SetResult("?GetRegion@Entity@GAME@@", reinterpret_cast<uint64_t>(region_));
        Standin_SetResult("?GetAreaNameTag@Engine@GAME@@", reinterpret_cast<uint64_t>(areaTag_));
        Standin_SetResult("?MainPlayerCanUsePersonalTeleport@GameEngine@GAME@@", 1);
        Standin_SetResult("?IsExpansion1Enabled@Engine@GAME@@", 1);
        Standin_SetResult("?IsActive@WinWindow@GAME@@", 1);
        Standin_SetResult("?GetElapsedTime@Timer@GAME@@", 16);
        Standin_SetResult("?GetActionState@Character@GAME@@", 0);
        TPAutoAdvance = false;
        {
            TeleportListGuard guard;
            TeleportList.clear();
        }
        TeleportIndex = 0;
        TeleportRequestFlag = false;
    }

    // A frame through the game's entry, which carries the hook.
    static void Frame() { Standin_GameplayGameFrame(MainAppObject->frame, 0); }

    // The game's frames until `done`, a millisecond apart; false after 10 s.
    template <class Done>
    static bool FramesUntil(Done done) {
        for (int i = 0; i < 10000; ++i) {
            if (done()) return true;
            Frame();
            Sleep(1);
        }
        return done();
    }
    static bool FramesUntilLoaded(std::uint32_t ticket) {
        return FramesUntil([ticket] { return TeleportListLoaded(ticket); });
    }

    static inline void* region_ = nullptr;
    static inline GameString* areaTag_ = nullptr;
    void* player_ = nullptr;
};

TEST_F(TeleportInTheGame, TheFirstFrameLoadsTheListAndWritesTheBuiltInPlaces) {
    TeleportListRequests.fetch_or(kLoadTeleportList);  // as at the start of the process: a load, no request counted
    Frame();
    EXPECT_EQ(JournalNotes("game frame").size(), 1u);
    ASSERT_TRUE(FramesUntil([] { return Names().size() == 5; }));
    EXPECT_EQ(FileText(kTeleportListPath),
              "Broken Hills, -1759.00, 0.27, 1844.00,\r\n"
              "Voidlands_ East, -1733.00, -5.11, 4296.00,\r\n"
              "Ancient Grove, -325.00, -3.17, -3609.00,\r\n"
              "Port Valbury, -3694.00, -0.52, -1241.00,\r\n"
              "Aetherial Factory, 507.00, -1.37, -5364.00,\r\n");
    Frame();  // loaded once
    EXPECT_EQ(Standin_JournalCount(kStandinGameCall, "?IsExpansion1Enabled@Engine@GAME@@"), 1u);
}

TEST_F(TeleportInTheGame, SavedPlacesAreTeleportedTo) {
    std::ofstream(kTeleportListPath, std::ios::binary) << "Home, 1.9, -2.9, 3.5";  // a last line without its ','
    ASSERT_TRUE(FramesUntilLoaded(RequestTeleportListLoad()));  // as the settings window opening asks
    ASSERT_EQ(Names(), std::vector<std::wstring>{L"Home"});

    ASSERT_TRUE(FramesUntilLoaded(RequestSaveCurrentPosition()));
    EXPECT_EQ(FileText(kTeleportListPath),
              "Home, 1.9, -2.9, 3.5\r\nPort Valbury, 1010.25, -2.50, -1993.00,\r\n");
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Home", L"Port Valbury"}));
    EXPECT_EQ(TeleportIndex.load(), 1);

    // "Teleport to" each place in turn, the game taking the coordinates as whole numbers.
    ASSERT_TRUE(RequestTeleportTo(1));
    Frame();
    ASSERT_TRUE(RequestTeleportTo(0));
    Frame();
    EXPECT_EQ(Teleports(), (std::vector<std::string>{"1010 -2 -1993 2 0", "1 -2 3 2 0"}));
    EXPECT_FALSE(TeleportRequestFlag.load());

    // Not allowed now: the player is told, and nothing is saved or teleported to.
    Standin_SetResult("?MainPlayerCanUsePersonalTeleport@GameEngine@GAME@@", 0);
    InfoBoxTexts[kTextCannotTeleport] = L"{^r}!! You can't teleport yet !!";
    const uint64_t from = Standin_JournalSize();
    ASSERT_TRUE(RequestTeleportTo(1));
    ASSERT_TRUE(FramesUntilLoaded(RequestSaveCurrentPosition()));
    EXPECT_EQ(Teleports().size(), 2u);
    EXPECT_EQ(Names().size(), 2u);
    EXPECT_EQ(JournalNotes("cinematic", from), std::vector<std::string>{"{^r}!! You can't teleport yet !!||0|1.00,1.00,1.00,1.00"});
}

TEST_F(TeleportInTheGame, AnEmptyListTeleportsNowhere) {
    std::ofstream(kTeleportListPath, std::ios::binary) << "";
    ASSERT_TRUE(FramesUntilLoaded(RequestTeleportListLoad()));
    EXPECT_TRUE(Names().empty());
    EXPECT_FALSE(RequestTeleportTo(0));
    TeleportRequestFlag = true;  // asked for all the same
    Frame();
    EXPECT_TRUE(Teleports().empty());
}

// A NUL byte in a line and the zero-filled tail that a crash leaves: the first frame reads every whole place and
// says once what it skipped; "Save Pos." writes the player's place after the last text, over the zeros.
TEST_F(TeleportInTheGame, ADamagedListKeepsItsPlacesAndTakesNewOnes) {
    const std::string text =
        "Home, 1.9, -2.9, 3.5,\r\n" + std::string("Hi\0ll, 4, 5, 6,\r\n", 17) + "Shore, 7, 8, 9,\r\n";
    std::ofstream(kTeleportListPath, std::ios::binary) << text + std::string(4096, '\0');
    const uint64_t boxes = Standin_JournalCount(kStandinMessageBox, nullptr);
    TeleportListRequests.fetch_or(kLoadTeleportList);  // the first frame
    ASSERT_TRUE(FramesUntil([] { return Names().size() == 2; }));
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Home", L"Shore"}));

    ASSERT_TRUE(FramesUntilLoaded(RequestTeleportListLoad()));  // the settings window opening
    ASSERT_TRUE(FramesUntilLoaded(RequestSaveCurrentPosition()));
    EXPECT_EQ(FileText(kTeleportListPath), text + "Port Valbury, 1010.25, -2.50, -1993.00,\r\n");
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Home", L"Shore", L"Port Valbury"}));
    EXPECT_EQ(TeleportIndex.load(), 2);
    ASSERT_TRUE(RequestTeleportTo(TeleportIndex.load()));
    Frame();
    EXPECT_EQ(Teleports(), std::vector<std::string>{"1010 -2 -1993 2 0"});
    // One box for the damaged line, however often the list was read.
    EXPECT_EQ(Standin_WaitMessageBoxes(boxes + 1, 2000), boxes + 1);
    Sleep(200);
    EXPECT_EQ(Standin_JournalCount(kStandinMessageBox, nullptr), boxes + 1);
}

// A list with a line of 100 MB: the game's frames go on while it is read, each about as short as one without a list
// to read; what lies beyond the most a list holds is not read.
TEST_F(TeleportInTheGame, ALargeListNeverHoldsUpTheFrame) {
    {
        std::ofstream out(kTeleportListPath, std::ios::binary);
        out << "Home, 1, 2, 3,\r\n";
        const std::string piece(1 << 20, 'x');
        for (int i = 0; i < 100; ++i) out << piece;
        out << "\r\nShore, 7, 8, 9,\r\n";
    }
    const auto timed = [] {
        LARGE_INTEGER f, a, b;
        QueryPerformanceFrequency(&f);
        QueryPerformanceCounter(&a);
        Frame();
        QueryPerformanceCounter(&b);
        return 1000.0 * static_cast<double>(b.QuadPart - a.QuadPart) / static_cast<double>(f.QuadPart);
    };
    double plain = 0;
    for (int i = 0; i < 50; ++i) plain = std::max(plain, timed());
    const ULONGLONG start = GetTickCount64();
    const std::uint32_t ticket = RequestTeleportListLoad();
    double longest = 0;
    int frames = 0;
    for (; frames < 20000 && !TeleportListLoaded(ticket); ++frames) {
        longest = std::max(longest, timed());
        Sleep(1);
    }
    const ULONGLONG took = GetTickCount64() - start;
    ASSERT_TRUE(TeleportListLoaded(ticket));
    std::printf("a 100 MB line: %d frames while the list was read (%llu ms); the longest %.3f ms, the longest of 50 "
                "frames without a list to read %.3f ms (x%.2f)\n",
                frames, took, longest, plain, longest / plain);
    EXPECT_EQ(Names(), std::vector<std::wstring>{L"Home"});
    EXPECT_LT(longest, 100.0);
    DeleteFileA(kTeleportListPath);
}

TEST_F(TeleportInTheGame, TheCharacterInformationFile) {
    Standin_SetGameInfoPlayerName(L"Dr\u00e4ko");
    Standin_SetTagText("tagRDifficultyTitle02", L"Veteran");
    Standin_SetTagText("tagPlayGameModeSurvival", L"Survival");
    Standin_SetResult("?GetGameDifficulty@GameEngine@GAME@@", 1);
    Standin_SetResult("?GetGameMode@GameEngine@GAME@@", 1);
    WriteCharacterInfoFile();
    EXPECT_EQ(FileText(kCharacterInfoPath), "Dr\xC3\xA4ko\r\nVeteran\r\nSurvival\r\n");
    // A mod's game: its name, as the game holds it.
    Standin_SetGameModName(L"PathOfAshvale");
    Standin_SetResult("?GetGameMode@GameEngine@GAME@@", 2);
    WriteCharacterInfoFile();
    EXPECT_EQ(FileText(kCharacterInfoPath), "Dr\xC3\xA4ko\r\nVeteran\r\nPathOfAshvale\r\n");
    Standin_SetGameModName(L"");
    EXPECT_EQ(Standin_HeapForeignFrees(), 0u);
}

}  // namespace
