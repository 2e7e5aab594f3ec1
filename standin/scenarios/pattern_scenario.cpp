// Start-up's pattern searches and code patches in the stand-in game: where each search lands (as
// Kelvane reports it on the debug output), the patched code, and what a missing pattern or a process
// that is not the game leads to. Each ctest scenario runs one process with its own knobs.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "ashvale.h"
#include "patterns/pattern_knobs.h"
#include "runtime/standin_runtime.h"

extern "C" {
uint64_t Standin_ConsoleInit(void*, uint64_t, uint64_t, uint64_t);
uint64_t Standin_HeroRecordList(void*, uint32_t, float, uint64_t, double, uint32_t, float);
uint64_t Standin_CrucibleForceMode(void*, uint64_t, uint64_t, uint64_t);
uint64_t Standin_SessionStart(void*, uint64_t, uint64_t, uint64_t);
uint64_t Standin_CrucibleQuestReset(void*, uint64_t, uint64_t, uint64_t);
uint64_t Standin_GroundItemLabels(void*, uint64_t, uint64_t, uint64_t);
uint64_t Standin_RenderUI(void*, uint64_t, uint64_t, uint64_t);
uint64_t Standin_CreateMenuPlayer(void*, uint64_t, uint64_t, uint64_t);
uint64_t Standin_RefreshFrameObject(void*, uint64_t, uint64_t, uint64_t);
uint64_t Standin_GameFrame(void*, uint64_t, uint64_t, uint64_t);
uint64_t Standin_HudUpdate(void*, uint64_t, uint64_t, uint64_t);
uint64_t Standin_PatternUnused(void*, uint64_t, uint64_t, uint64_t);
int Standin_WithinLimit(int value);
extern char Standin_BuildLifeDisplayLineEntry[], Standin_LifeManaValueTextEntry[], Standin_AddGroundItemLabelEntry[],
    Standin_LookupObjectByIdEntry[], Standin_CrucibleQueryEntry[], Standin_AttachMenuPlayerEntry[],
    Standin_SetupMenuPlayerEntry[];
}

namespace {

// One line of Kelvane's report: "Kelvane: search N, what: found at M -> R[, R2]" (or "found at M, patched at R"),
// "...: not found" or "...: not run (why)".
struct Reported {
    bool ran = false;
    uintptr_t match = 0, result = 0, second = 0;
    std::string text;
};

std::map<int, Reported> ReportedSearches() {
    std::map<int, Reported> out;
    StandinEntry e{};
    for (uint64_t i = 0; Standin_JournalEntry(i, &e); ++i) {
        if (e.kind != kStandinDebugString || std::strncmp(e.text, "Kelvane: search ", 16) != 0) continue;
        int n = 0;
        if (std::sscanf(e.text + 16, "%d", &n) != 1) continue;
        Reported r;
        r.text = e.text;
        r.ran = std::strstr(e.text, ": not run (") == nullptr;
        if (const char* m = std::strstr(e.text, ": found at ")) {
            unsigned long long a = 0, b = 0, c = 0;
            int got = std::sscanf(m, ": found at %llx -> %llx, %llx", &a, &b, &c);
            if (got < 2) got = std::sscanf(m, ": found at %llx, patched at %llx", &a, &b);
            r.match = a;
            r.result = got >= 2 ? b : 0;
            r.second = got == 3 ? c : 0;
        }
        out[n] = r;
    }
    return out;
}

bool Says(const Reported& r, const char* words) { return r.text.find(words) != std::string::npos; }

// Kelvane's debug lines that begin with, or hold, `words`.
size_t DebugLines(const char* words, bool atStart) {
    size_t n = 0;
    StandinEntry e{};
    for (uint64_t i = 0; Standin_JournalEntry(i, &e); ++i) {
        if (e.kind != kStandinDebugString) continue;
        const char* at = std::strstr(e.text, words);
        if (at != nullptr && (!atStart || at == e.text)) ++n;
    }
    return n;
}
size_t DebugLinesStarting(const char* words) { return DebugLines(words, true); }
size_t DebugLinesHolding(const char* words) { return DebugLines(words, false); }

// The boxes shown, once `expected` have come (they come from a thread of their own) and a little more.
std::vector<std::string> MessageBoxes(uint64_t expected = 0) {
    Standin_WaitMessageBoxes(expected, 5000);
    Sleep(200);  // the watcher looks every 50 ms
    std::vector<std::string> out;
    StandinEntry e{};
    for (uint64_t i = 0; Standin_JournalEntry(i, &e); ++i)
        if (e.kind == kStandinMessageBox) out.push_back(std::string(e.name) + "|" + e.text);
    return out;
}

uintptr_t Exported(const wchar_t* module, const char* name) {
    return reinterpret_cast<uintptr_t>(GetProcAddress(GetModuleHandleW(module), name));
}

template <class F>
uintptr_t Address(F* f) {
    return reinterpret_cast<uintptr_t>(f);
}

// What each search's role must be in the stand-in (0: the result is not used, only the match checked).
std::map<int, uintptr_t> ExpectedResults() {
    return {
        {1, Address(&Standin_ConsoleInit)},
        {2, Address(Standin_BuildLifeDisplayLineEntry)},
        {3, Address(Standin_LifeManaValueTextEntry)},
        {5, Address(&Standin_PatternUnused)},
        {8, Address(&Standin_HeroRecordList)},
        {9, Address(&Standin_CrucibleForceMode)},
        {10, Address(&Standin_SessionStart)},
        {11, Address(&Standin_CrucibleQuestReset)},
        {12, Address(&Standin_PatternUnused)},
        {13, Address(&Standin_GroundItemLabels)},
        {14, Address(Standin_AddGroundItemLabelEntry)},
        {15, reinterpret_cast<uintptr_t>(Ashvale().mainAppObject)},
        {18, Address(Standin_LookupObjectByIdEntry)},
        {19, Exported(L"Game.dll", "Standin_GamePatternUnused")},
        {20, Exported(L"Game.dll", "Standin_GamePatternUnused")},
        {21, Exported(L"Game.dll", "Standin_AttributeJitter")},
        {22, Exported(L"Game.dll", "Standin_GetSoundPak")},
        {23, Address(Standin_CrucibleQueryEntry)},
        {25, Address(&Standin_RenderUI)},
        {26, Address(&Standin_PatternUnused)},
        {27, Address(&Standin_CreateMenuPlayer)},
        {28, Address(Standin_AttachMenuPlayerEntry)},
        {29, Address(Standin_SetupMenuPlayerEntry)},
        {30, Address(&Standin_GameFrame)},
        {31, Address(&Standin_RefreshFrameObject)},
        {32, Exported(L"Engine.dll", "Standin_MeasureText")},
        {33, Exported(L"Engine.dll", "Standin_LuaStateSetup")},
        {37, Exported(L"Game.dll", "Standin_ReadMaxLevelEntry")},
    };
}

uint16_t Bytes2(const uint8_t* at) {
    uint16_t v;
    std::memcpy(&v, at, 2);
    return v;
}

DWORD Protection(const void* at) {
    MEMORY_BASIC_INFORMATION info{};
    VirtualQuery(at, &info, sizeof info);
    return info.Protect;
}

using Retaliates = int (*)(int);

int RangedRetaliates(int mode) {
    const auto fn = reinterpret_cast<Retaliates>(Exported(L"Game.dll", "Standin_RangedRetaliates"));
    return fn ? fn(mode) : -1;
}

}  // namespace

// A normal start-up: every search lands on its carrier, and the role on its function.
TEST(Patterns, EverySearchFindsItsCarrier) {
    const std::map<int, Reported> reported = ReportedSearches();
    const std::map<int, uintptr_t> expected = ExpectedResults();
    for (int n = 1; n <= 37; ++n) {
        if (n == 7 || n == 35) continue;  // depend on the screen and a setting; see the scenarios below
        const auto it = reported.find(n);
        ASSERT_NE(it, reported.end()) << "search " << n << " not reported";
        EXPECT_TRUE(it->second.ran) << n;
        // 26 is a prefix of 14, so its first match is 14's carrier.
        EXPECT_EQ(it->second.match, reinterpret_cast<uintptr_t>(Standin_PatternSite(n == 26 ? 14 : n))) << n;
        const auto want = expected.find(n);
        if (want != expected.end()) {
            EXPECT_NE(want->second, 0u) << n;
            EXPECT_EQ(it->second.result, want->second) << "search " << n;
        }
    }
    EXPECT_EQ(reported.at(30).second, Address(&Standin_HudUpdate));
    EXPECT_TRUE(MessageBoxes().empty());
}

// A page of the executable that may not be read lies between the carriers: every search still finds its
// carrier, and the page was never touched (a guard page loses its guard at the first read).
TEST(Patterns, UnreadablePageUntouched) {
    ASSERT_NE(Standin_UnreadablePageProtection(), 0u);
    EXPECT_EQ(Protection(Standin_UnreadablePage()), Standin_UnreadablePageProtection());
    const auto page = static_cast<const uint8_t*>(Standin_UnreadablePage());
    EXPECT_LT(Standin_PatternSite(6), page);
    EXPECT_GT(Standin_PatternSite(8), page);
    EXPECT_TRUE(MessageBoxes().empty());
}

// The bound check against 3000 compares with 10000 afterwards; the page is read-only code again.
TEST(Patterns, LimitPatchApplied) {
    const uint8_t* site = Standin_PatternSite(34);
    EXPECT_EQ(Bytes2(site + 2), 0x2710);
    EXPECT_EQ(Standin_WithinLimit(5000), 1);
    EXPECT_EQ(Standin_WithinLimit(10000), 1);
    EXPECT_EQ(Standin_WithinLimit(10001), 0);
    EXPECT_EQ(Protection(site), static_cast<DWORD>(PAGE_EXECUTE_READ));
}

// PatchRangedRetaliation off (the default): the jump stays and mode 2 does not retaliate.
TEST(Patterns, RangedRetaliationLeftAlone) {
    const Reported r = ReportedSearches().at(35);
    EXPECT_FALSE(r.ran);
    EXPECT_TRUE(Says(r, "not run (PatchRangedRetaliation is off)")) << r.text;
    EXPECT_EQ(DebugLinesStarting("Kelvane: 37 searches: 36 found, 2 patched, 1 not run because "
                                 "PatchRangedRetaliation is off; "),
              1u);
    EXPECT_EQ(Standin_PatternSite(35)[9], 0x75);
    EXPECT_EQ(RangedRetaliates(1), 1);
    EXPECT_EQ(RangedRetaliates(2), 0);
}

// PatchRangedRetaliation on: the jump is gone, every mode but 0 retaliates.
TEST(Patterns, RangedRetaliationPatched) {
    EXPECT_TRUE(ReportedSearches().at(35).ran);
    EXPECT_EQ(Bytes2(Standin_PatternSite(35) + 9), 0x9090);
    EXPECT_EQ(RangedRetaliates(0), 0);
    EXPECT_EQ(RangedRetaliates(1), 1);
    EXPECT_EQ(RangedRetaliates(2), 1);
    EXPECT_EQ(Protection(Standin_PatternSite(35)), static_cast<DWORD>(PAGE_EXECUTE_READ));
}

// The executable of the variant size takes its frame functions 8 bytes lower.
TEST(Patterns, VariantFrameTable) {
    const Reported r = ReportedSearches().at(30);
    EXPECT_EQ(r.result, Address(&Standin_GameFrame));
    EXPECT_EQ(r.second, Address(&Standin_HudUpdate));
    EXPECT_EQ(r.match - 136, reinterpret_cast<uintptr_t>(&Standin_FrameTable()[1]));
    EXPECT_TRUE(MessageBoxes().empty());
}

// One required pattern broken (--break-pattern): one "serious error!", no later search, no later patch.
TEST(Patterns, BrokenRequiredPatternStopsStartup) {
    const std::vector<std::string> boxes = MessageBoxes(1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "ERROR!|serious error!");
    const std::map<int, Reported> reported = ReportedSearches();
    int failed = 0;
    for (const auto& [n, r] : reported)
        if (r.ran && r.match == 0 && n != 7 && n != 34 && n != 35) failed = n;
    ASSERT_NE(failed, 0);
    EXPECT_TRUE(Says(reported.at(failed), ": not found\n")) << reported.at(failed).text;
    const std::string why = "not run (start-up stopped at search " + std::to_string(failed) + ")";
    // The line for the player: those before it found (but the ranged patch, which is off), the failed one, those
    // after it not run.
    const std::string found = "Kelvane: 37 searches: " + std::to_string(failed - 1 - (failed > 35 ? 1 : 0)) + " found, ";
    const std::string failedOne = ", 1 not found (search " + std::to_string(failed) + ")";
    const std::string stopped = std::to_string(37 - failed) + " not run because start-up stopped at search " +
                                std::to_string(failed) + "; ";
    for (const std::string& words : {found, failedOne, failed < 37 ? stopped : failedOne})
        EXPECT_EQ(DebugLinesHolding(words.c_str()), 1u) << words;
    for (int n = failed + 1; n <= 37; ++n) {
        EXPECT_FALSE(reported.at(n).ran) << n;
        EXPECT_TRUE(Says(reported.at(n), why.c_str())) << reported.at(n).text;
    }
    EXPECT_EQ(Bytes2(Standin_PatternSite(34) + 2), failed > 34 ? 0x2710 : 0x0BB8);
    EXPECT_EQ(Standin_WithinLimit(5000), failed > 34 ? 1 : 0);
    // The settings were read before: the mod that the file names was looked for, and is missing.
    char mod[64] = {};
    GetPrivateProfileStringA("CrucibleMod", "ModName", "", mod, sizeof mod, "./Kelvane.ini");
    EXPECT_STREQ(mod, "NotAvailable");
}

// A pattern of the optional patches broken: nothing shown, the rest of start-up runs.
TEST(Patterns, BrokenOptionalPatternIsNoError) {
    EXPECT_TRUE(MessageBoxes().empty());
    const std::map<int, Reported> reported = ReportedSearches();
    EXPECT_TRUE(reported.at(37).ran);
    EXPECT_NE(reported.at(37).match, 0u);
}

// Not the game (another executable name, or no game window): nothing searched, shown, said or written.
TEST(Patterns, NotTheGameDoesNothing) {
    EXPECT_TRUE(MessageBoxes().empty());
    EXPECT_TRUE(ReportedSearches().empty());
    StandinEntry e{};
    for (uint64_t i = 0; Standin_JournalEntry(i, &e); ++i)
        if (e.kind == kStandinDebugString) EXPECT_NE(std::strncmp(e.text, "Kelvane:", 8), 0) << e.text;
    EXPECT_NE(Ashvale().kelvane, nullptr);
    EXPECT_EQ(GetFileAttributesA("./Kelvane.ini"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(Bytes2(Standin_PatternSite(34) + 2), 0x0BB8);
}

// The UI float table of search 7: [0] at m-28 is 2.0, [1] at m-24 as the scenario set it.
TEST(Patterns, SmallScreenPatchAt24) {
    EXPECT_TRUE(ReportedSearches().at(7).ran);
    EXPECT_EQ(Standin_SmallScreenFloats()[0], 2.0f);
    EXPECT_EQ(Standin_SmallScreenFloats()[1], 0.3f);
    EXPECT_EQ(Protection(Standin_SmallScreenFloats()), static_cast<DWORD>(PAGE_READONLY));
}

TEST(Patterns, SmallScreenPatchAt28) {
    EXPECT_TRUE(ReportedSearches().at(7).ran);
    EXPECT_EQ(Standin_SmallScreenFloats()[0], 0.3f);
    EXPECT_EQ(Standin_SmallScreenFloats()[1], 1.0f);
}

// A large screen (search 7 not even run), or a float that is neither 0.5 nor 1.0.
TEST(Patterns, SmallScreenUnchanged) {
    EXPECT_EQ(Standin_SmallScreenFloats()[0], 2.0f);
    EXPECT_NE(Standin_SmallScreenFloats()[1], 0.3f);
    EXPECT_TRUE(MessageBoxes().empty());
    const std::map<int, Reported> reported = ReportedSearches();
    EXPECT_NE(reported.at(37).match, 0u);
    const Reported& r = reported.at(7);
    EXPECT_TRUE(r.ran ? Says(r, ", nothing patched") : Says(r, "is larger than 1920x1080)")) << r.text;
}

// A game build without one of the functions that Kelvane calls: one box naming it, and start-up stops
// before any search or patch.
TEST(Patterns, MissingGameFunctionStopsStartup) {
    const std::vector<std::string> boxes = MessageBoxes(1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("ERROR!|", 0), 0u);
    EXPECT_NE(boxes[0].find("Character::IsGod"), std::string::npos) << boxes[0];
    EXPECT_TRUE(ReportedSearches().empty());
    EXPECT_EQ(Bytes2(Standin_PatternSite(34) + 2), 0x0BB8);
}
