// A session's first frame against the stand-in game's own functions (Microsoft's calling rules, the game's
// heap): what it asks of the game under each setting, and the lists, names and values it leaves for the rest of
// the session. The frame driver's hook runs it in the game in scenarios/session_scenario.cpp.
#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "hostapi/game/app_object.h"
#include "hostapi/game/engine.h"
#include "hostapi/game/lua_manager.h"
#include "hostapi/game_allocator.h"
#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"
#include "hostapi/lua_api.h"
#include "hostapi/text_util.h"
#include "localization/localization.h"
#include "lua51/lua51_standin.h"
#include "objects/host_objects.h"
#include "overlay/frame_driver.h"
#include "overlay/name_tables.h"
#include "overlay/session_lists.h"
#include "overlay/session_setup.h"
#include "overlay/session_standin.h"
#include "runtime/journal_reading.h"
#include "runtime/standin_runtime.h"
#include "startup/constants.h"
#include "startup/cross_thread_flags.h"
#include "startup/settings.h"
#include "startup/startup.h"

extern "C" __declspec(dllimport) void* Standin_SetupGame(void* window);

namespace {




float& CameraField(size_t offset) { return *reinterpret_cast<float*>(static_cast<char*>(Standin_Camera()) + offset); }

// The file is written to the current folder, where the setup looks for it. A failed ASSERT here
// only returns from this helper; the calling test keeps running.
void WriteHoverlook(const char* text) {
    FILE* f = std::fopen("Hoverlook.ini", "w");
    ASSERT_NE(f, nullptr);
    std::fputs(text, f);
    std::fclose(f);
}

// GetCurrentDirectoryA returns the length without the terminator. The trailing backslash matches
// the form of the folders the setup stores.
std::string CurrentFolder() {
    char folder[MAX_PATH];
    const DWORD n = GetCurrentDirectoryA(sizeof folder, folder);
    return std::string(folder, n) + "\\";
}

// Counts calls to the refresh pointer. ValuesTheSessionKeeps runs two setups and expects 2, so
// each setup refreshes once.
int g_refreshes = 0;
void FakeRefresh(void*) { ++g_refreshes; }
void FakeGameFrame(void*, std::uint64_t) {}

class SessionSetup : public testing::Test {
protected:
    static void SetUpTestSuite() {
        MainAppObject = static_cast<GAME::AppObject*>(Standin_SetupGame(nullptr));
        // The heap counters checked in TearDown and in the last test count blocks on the game's
        // heap, so resolving its allocator must succeed before any setup runs.
        ASSERT_TRUE(hostapi::ResolveGameAllocator());
        // Found by pattern in the game's executable, which this program is not.
        host::RefreshFrameObject = &FakeRefresh;
        host::GameFrame = &FakeGameFrame;
    }

    void SetUp() override {
        o = Standin_HostObjects();
        Standin_GameReloadLanguage("English");
        Standin_SetTagText("GenderFormat", L"%s%t");  // the game's: a gender marker, then the text of a tag
        Standin_SetThousandsField(0);
        Standin_ResetPlayer();
        Standin_SetGameModName(L"");
        Standin_SetCameraPresent(true);
        // Zeroing the camera lets the camera test tell fields the setup wrote from ones it left
        // alone.
        std::memset(Standin_Camera(), 0, STANDIN_CAMERA_SIZE);
        Standin_SetCanvas(1920, 1080);
        Standin_SetResult("?GetIsSinglePlayer@GameInfo@GAME@@", 0);
        Standin_SetResult("?GetGameMode@GameEngine@GAME@@", 0);
        std::remove("Hoverlook.ini");
        UseHoverlookDll = DisableFog = ColoredDamagetypes = false;
        CrucibleMod.active = false;
        ModName.clear();
        TimeOfDay = 0.0f;
        GameSpeed = 1.0f;
        SearchPrefixIndex = SearchSuffixIndex = 0;
        SetRelaxed(CharacterHeaderFlag, false);
        SetRelaxed(PlayingModeFlag, false);
        // Marks the next setup as a session's first frame; a setup leaves this false again (see
        // ValuesTheSessionKeeps).
        SetRelaxed(SessionFirstFrameFlag, true);
        UiFlagMemory = 0;
        Standin_JournalClear();
        // Counts foreign frees from this point only, so TearDown blames just the current test.
        foreign_ = Standin_HeapForeignFrees();
    }
    void TearDown() override {
        std::remove("Hoverlook.ini");
        Standin_SetCanvas(0, 0);
        Standin_GameReloadLanguage("English");
        Standin_SetResult("?GetMainPlayer@GameEngine@GAME@@", 0);
        EXPECT_EQ(Standin_HeapForeignFrees(), foreign_) << "Kelvane freed a block the game's heap did not hand out";
    }

    // Clearing the journal first means JournalCalls and JournalNotes see only what this one setup
    // asked of the game.
    void RunSetup() {
        Standin_JournalClear();
        FirstFrameSetup(o->frame, static_cast<GAME::Player*>(o->player));
    }

    const StandinHostObjects* o = nullptr;
    uint64_t foreign_ = 0;
};

TEST_F(SessionSetup, TimeFogAndSpeedFollowTheirSettings) {
    struct Case {
        float timeOfDay;
        float gameSpeed;
        bool singlePlayer;
        bool fog;
        bool timeSet;
        bool speedSet;
    };
    // Reading the table: the hour is set only for 1, 12 and 24, not for 0 or 25. The speed is set
    // only in single player, and there for 1.0, 0.5 and 3.0 but not for 0.49 or 3.5. Fog is
    // switched off only when DisableFog is set.
    const Case cases[] = {
        {0, 1.0f, true, false, false, true},     // the default hour leaves the day clock running
        {1, 0.49f, true, false, true, false},
        {24, 0.5f, true, true, true, true},
        {25, 3.0f, true, false, false, true},
        {0, 3.5f, true, false, false, false},
        {0, 3.0f, false, false, false, false},   // the game's speed only in single player
        {12, 2.0f, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "TimeOfDay " << c.timeOfDay << " GameSpeed " << c.gameSpeed
                                        << " single " << c.singlePlayer << " DisableFog " << c.fog);
        TimeOfDay = c.timeOfDay;
        GameSpeed = c.gameSpeed;
        DisableFog = c.fog;
        Standin_SetResult("?GetIsSinglePlayer@GameInfo@GAME@@", c.singlePlayer ? 1 : 0);
        RunSetup();

        // Setting the hour and stopping the clock come as a pair, so both lists must have the same
        // length.
        const auto setTime = JournalCalls("?SetTime@AmbianceManager@GAME@@");
        const auto setEnabled = JournalCalls("?SetTimeEnabled@AmbianceManager@GAME@@");
        ASSERT_EQ(setTime.size(), c.timeSet ? 1u : 0u);
        ASSERT_EQ(setEnabled.size(), c.timeSet ? 1u : 0u);
        if (c.timeSet) {
            EXPECT_EQ(JournalDouble(setTime[0], 0), c.timeOfDay);
            EXPECT_EQ(setEnabled[0].args[0], 0u);  // the clock stands still at that hour
        }
        const auto scale = JournalCalls("?SetTimeScale@GAME@@");
        ASSERT_EQ(scale.size(), c.speedSet ? 1u : 0u);
        if (c.speedSet) {
            // The speed is compared as a float, the width it has in the settings.
            EXPECT_FLOAT_EQ(static_cast<float>(JournalDouble(scale[0], 0)), c.gameSpeed);
        }
        const auto fog = JournalCalls("?EnableFog@GraphicsEngine@GAME@@");
        ASSERT_EQ(fog.size(), c.fog ? 1u : 0u);
        if (c.fog) {
            EXPECT_EQ(fog[0].self, o->graphics);
            EXPECT_EQ(fog[0].args[0], 0u);
        }
    }
}

TEST_F(SessionSetup, CameraFollowsTheCameraToolsSettings) {
    // π/180. The file holds degrees, and the camera and the pitch settings hold radians.
    constexpr double kDegree = 0.017453292519943295;
    const auto expectExtents = [](double minD, double maxD, double minP, double maxP, double fog) {
        const auto extents = JournalCalls("?SetMovementExtents@GameCamera@GAME@@");
        ASSERT_EQ(extents.size(), 1u);
        EXPECT_EQ(extents[0].self, Standin_Camera());
        const double expected[] = {minD, maxD, minP, maxP, fog};
        for (int i = 0; i < 5; ++i) EXPECT_NEAR(JournalDouble(extents[0], i), expected[i], 1e-6) << "argument " << i;
    };

    // No file: the camera gets the current values.
    UseHoverlookDll = true;
    CameraMinDistance = 7.0f;
    CameraMaxDistance = 76.0f;
    CameraFarClip = 120.0f;
    // ±1.5533431 rad is ±89°, the pitches expected in the extents below.
    CameraMinPitch = -1.5533431f;
    CameraMaxPitch = 1.5533431f;
    CameraDepthFogClamp = 0.0f;
    RunSetup();
    // 0.5235988 rad is 30°; with no file the half field of view still gets this value.
    EXPECT_FLOAT_EQ(CameraField(STANDIN_CAMERA_HALF_FOV), 0.5235988f);
    EXPECT_FLOAT_EQ(CameraField(STANDIN_CAMERA_FAR_CLIP), 120.0f);
    EXPECT_FLOAT_EQ(CameraField(STANDIN_CAMERA_MIN_DISTANCE), 7.0f);
    EXPECT_FLOAT_EQ(CameraField(STANDIN_CAMERA_MAX_DISTANCE), 76.0f);
    // The extents arguments are, in order: minimum and maximum distance, minimum and maximum
    // pitch, and the depth fog clamp.
    expectExtents(7, 76, -89 * kDegree, 89 * kDegree, 0);

    // The file, with the camera library in use.
    WriteHoverlook("[Settings]\nFOV=90\nFarClip=150.5\nMinPitch=-45\nMaxPitch=60\nHSensitivity=0.5\n"
                   "VSensitivity=0.25\nKey=2\nMinDistance=5\nMaxDistance=50\nDepthFogClamp=0.5\n");
    // FOV=90 is stored as a half angle of 45° in radians. FarClip also updates the CameraFarClip
    // setting, and both sensitivities are converted from degrees.
    RunSetup();
    EXPECT_FLOAT_EQ(CameraField(STANDIN_CAMERA_HALF_FOV), static_cast<float>(45 * kDegree));
    EXPECT_FLOAT_EQ(CameraField(STANDIN_CAMERA_FAR_CLIP), 150.5f);
    EXPECT_FLOAT_EQ(CameraFarClip, 150.5f);
    EXPECT_FLOAT_EQ(CameraHSensitivity, static_cast<float>(0.5 * kDegree));
    EXPECT_FLOAT_EQ(CameraVSensitivity, static_cast<float>(0.25 * kDegree));
    EXPECT_EQ(CameraKey, 2);
    expectExtents(5, 50, -45 * kDegree, 60 * kDegree, 0.5);

    // A file without values: the camera tool's defaults.
    WriteHoverlook("[Settings]\n");
    // An empty section gives a 30° half angle, a far clip of 120, key 4, distances 20 to 40,
    // pitches ±89° and no fog clamp.
    RunSetup();
    EXPECT_FLOAT_EQ(CameraField(STANDIN_CAMERA_HALF_FOV), static_cast<float>(30 * kDegree));
    EXPECT_FLOAT_EQ(CameraField(STANDIN_CAMERA_FAR_CLIP), 120.0f);
    EXPECT_EQ(CameraKey, 4);
    expectExtents(20, 40, -89 * kDegree, 89 * kDegree, 0);

    // The file without a camera: only the pitches are taken.
    WriteHoverlook("[Settings]\nMinPitch=-10\nKey=3\n");
    // Without a camera the file still sets MinPitch to -10°, but Key=3 is ignored (the key stays 4
    // from the step before) and no extents are sent.
    Standin_SetCameraPresent(false);
    RunSetup();
    EXPECT_FLOAT_EQ(CameraMinPitch, static_cast<float>(-10 * kDegree));
    EXPECT_EQ(CameraKey, 4);
    EXPECT_TRUE(JournalCalls("?SetMovementExtents@GameCamera@GAME@@").empty());
    Standin_SetCameraPresent(true);

    // The camera library off: neither the file nor the camera is touched, with or without the file.
    UseHoverlookDll = false;
    // The camera is zeroed again, so a half angle still at 0 afterwards proves the setup never
    // wrote it.
    std::memset(Standin_Camera(), 0, STANDIN_CAMERA_SIZE);
    for (bool file : {true, false}) {
        if (!file) std::remove("Hoverlook.ini");
        RunSetup();
        EXPECT_EQ(CameraField(STANDIN_CAMERA_HALF_FOV), 0.0f) << file;
        // MinPitch keeps the -10° from the previous step, so the file was not read either time.
        EXPECT_FLOAT_EQ(CameraMinPitch, static_cast<float>(-10 * kDegree)) << file;
        EXPECT_TRUE(JournalCalls("?SetMovementExtents@GameCamera@GAME@@").empty()) << file;
    }
}

TEST_F(SessionSetup, AffixChoicesAreSortedCleanedAndUnique) {
    // Copies the i-th prefix tag name, for setting its text and comparing with the tag a choice
    // carries.
    const auto tag = [](size_t i) { return std::string(PrefixAffixTags[i]); };
    Standin_SetTagText(tag(0).c_str(), L"Mighty");
    // A leading colour code is stripped, so this sorts as "Blazing".
    Standin_SetTagText(tag(1).c_str(), L"{^y}Blazing");
    // A bare ^k code is stripped as well, leaving "Agile".
    Standin_SetTagText(tag(2).c_str(), L"^kAgile");
    Standin_SetTagText(tag(3).c_str(), L"Mighty");  // the same name: the first after sorting stays
    // An empty text yields no choice.
    Standin_SetTagText(tag(4).c_str(), L"");
    // Only the masculine part, "Brave", survives from the gendered text.
    Standin_SetTagText(tag(5).c_str(), L"[ms]Brave[fs]Bold");
    Standin_SetTagText(tag(214).c_str(), L"{^y}");  // too short to carry a name after its code
    Standin_SetTagText(std::string(SuffixAffixTags[232]).c_str(), L"of Flame");

    struct Case {
        int prefixIndex, suffixIndex;
        int prefixAfter, suffixAfter;
    };
    // An index outside the list falls back to 0, the "disabled" entry. The prefix list has 6
    // entries, so 300 and -1 become 0 while 2 and 5 stay. The suffix list has 2, so 1 stays while
    // -5 and 2 become 0.
    const Case cases[] = {{300, 1, 0, 1}, {-1, -5, 0, 0}, {2, 2, 2, 0}, {5, 0, 5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "indexes " << c.prefixIndex << ", " << c.suffixIndex);
        SearchPrefixIndex = c.prefixIndex;
        SearchSuffixIndex = c.suffixIndex;
        RunSetup();
        SessionListsReader lists;
        const std::vector<std::pair<std::wstring, std::string>> prefixes = {
            {L" Prefix Search disabled!", ""}, {L"Agile", tag(2)},        {L"Blazing", tag(1)},
            {L"Brave", tag(5)},                {L"Mighty", tag(0)},       {L"{^y}", tag(214)}};
        ASSERT_EQ(lists->prefixChoices.size(), prefixes.size());
        for (size_t i = 0; i < prefixes.size(); ++i) {
            EXPECT_EQ(lists->prefixChoices[i].displayName, prefixes[i].first) << i;
            EXPECT_EQ(lists->prefixChoices[i].tag, prefixes[i].second) << i;
        }
        ASSERT_EQ(lists->suffixChoices.size(), 2u);
        EXPECT_EQ(lists->suffixChoices[0].displayName, L" Suffix Search disabled!");
        EXPECT_EQ(lists->suffixChoices[1].tag, SuffixAffixTags[232]);
        EXPECT_EQ(SearchPrefixIndex, c.prefixAfter);
        EXPECT_EQ(SearchSuffixIndex, c.suffixAfter);
        // The chosen search prefix copies both the tag and the display name of the entry at the
        // corrected index.
        EXPECT_EQ(lists->searchPrefix.tag, prefixes[static_cast<size_t>(c.prefixAfter)].second);
        EXPECT_EQ(lists->searchPrefix.displayName, prefixes[static_cast<size_t>(c.prefixAfter)].first);
        EXPECT_EQ(lists->searchSuffix.tag, lists->suffixChoices[static_cast<size_t>(c.suffixAfter)].tag);
    }
    // Each affix name comes from the gender format as masculine singular.
    const auto gender = JournalCalls("?GenderizeText@LocalizationManager@GAME@@");
    // One GenderizeText call per affix tag, 215 prefix and 233 suffix, counted over the last setup
    // only, because RunSetup clears the journal.
    ASSERT_EQ(gender.size(), 215u + 233u);
    EXPECT_EQ(gender[0].args[0], 1u);
    EXPECT_EQ(gender[0].args[2], 0u);
}

// The game's gender format reads its marker as a wide text: a narrow marker turns into other characters, and an
// affix text without markers of its own then keeps them.
TEST_F(SessionSetup, TheGenderMarkerIsAWideText) {
    const std::string tag(PrefixAffixTags[0]);
    Standin_SetTagText(tag.c_str(), L"Mighty");
    GAME::LocalizationManager* localization = host::LocalizationManager::Instance();
    const auto gendered = [&](const void* marker) {
        const wchar_t* text = host::LocalizationManager::Localize(localization, "GenderFormat", marker, tag.c_str());
        return std::wstring(host::LocalizationManager::GenderizeText(localization, true, text, false));
    };
    const char narrow[8] = "[ms]";  // zero bytes after it, so that a wide reading ends there
    EXPECT_EQ(gendered(L"[ms]"), L"Mighty");
    // An affix text without markers of its own keeps the misread characters, so the result differs
    // from the plain name.
    EXPECT_NE(gendered(narrow), L"Mighty");
    // Kelvane's helper gives the same result as the wide marker above.
    EXPECT_EQ(GenderedAffixText(localization, tag.c_str()), L"Mighty");
}

TEST_F(SessionSetup, NamesAndLabelsComeFromTheGamesLocalisation) {
    Standin_SetTagText("tagCharStatsDamageToHealth", L"Damage to Health");
    Standin_SetTagText("tagFactionKillCommon", L"Common");
    Standin_SetTagText("tagFactionKillChampion", L"Champion");
    Standin_SetTagText("tagFactionKillHero", L"Hero");
    Standin_SetTagText("tagFactionKillBoss", L"Boss");
    Standin_SetTagText("tagKV_QuickTeleportList", L"Schnellreise");
    Standin_SetTagText("tagKV_InfoBox_Kills", L"Abschuesse");
    Standin_SetTagText("tagKV_PrefixSearchDisabled", L"Keine Suche");

    // Without our own tags in the game, our texts are English; the game's own labels are still the game's.
    RunSetup();
    EXPECT_EQ(DamageToHealthLabel, L"Damage to Health");
    // tagKV_InfoBox_Kills has a text, yet Kelvane's English one is used, because tagKV_Kelvane has
    // none yet.
    EXPECT_EQ(InfoBoxTexts[kTextKills], L"Kills");
    {
        SessionListsReader lists;
        // The monster classes come from the four tagFactionKill tags, in this order.
        EXPECT_EQ(lists->monsterClassNames, (std::vector<std::wstring>{L"Common", L"Champion", L"Hero", L"Boss"}));
        EXPECT_EQ(lists->teleportLocationLabel, L"Teleport Location");
        // The quick teleport label takes its tag's text even in this first run.
        EXPECT_EQ(lists->quickTeleportListLabel, L"Schnellreise");
        // The disabled entry stays English here despite its tag having a text.
        EXPECT_EQ(lists->prefixChoices.front().displayName, L" Prefix Search disabled!");
    }

    // With this tag present, Kelvane's own tags are used from the next setup on.
    Standin_SetTagText("tagKV_Kelvane", L"Kelvane");
    Standin_SetTagText("tagKV_CombatAttributeType_Fire", L"Feuer");
    ColoredDamagetypes = true;
    RunSetup();
    EXPECT_EQ(InfoBoxTexts[kTextKills], L"Abschuesse");
    // No tag text exists for the death title, so the English default with its colour code is kept.
    EXPECT_EQ(InfoBoxTexts[kTextDeathTitle], L"{^r}! You Are Dead !");
    // With coloured damage types, a type whose tag has a text takes it unchanged; an untranslated
    // one, such as Cold, gets the English name with a colour code.
    EXPECT_EQ(CombatAttributeTypeNames[6], L"Feuer");
    EXPECT_EQ(CombatAttributeTypeNames[5], L"{^C}Cold");
    EXPECT_EQ(CombatAttributeTypePlainNames[6], L"{^O}Fire");
    SessionListsReader lists;
    // The localised text keeps the leading space, so the entry still sorts first.
    EXPECT_EQ(lists->prefixChoices.front().displayName, L" Keine Suche");
}

TEST_F(SessionSetup, ModFlagsAreDecidedAfreshEachSession) {
    struct Case {
        unsigned gameMode;
        const wchar_t* gameModName;
        bool crucible;
        const char* settingsModName;
        ModFlags expected;
    };
    // The ModFlags order is: reign of terror, dravenmoor, dom, path of ashvale. In mode 2 only the
    // game's mod name counts. In mode 1 the settings name counts only while the crucible is
    // active. Mode 0 sets none.
    const Case cases[] = {
        {2, L"reignofterror", false, "", {true, false, false, false}},
        {2, L"Dravenmoor", true, "Dom", {false, true, false, false}},  // the game's own mod name wins in mode 2
        {2, L"", true, "Dom", {}},                                     // the previous session's flag is gone
        {1, L"", true, "Dom", {false, false, true, false}},
        {0, L"", true, "Dom", {}},
        {1, L"", true, "pathofashvale", {false, false, false, true}},
        {1, L"", false, "PathOfAshvale", {}},
        {2, L"Minveil", false, "", {}},
        {1, L"", true, "b19", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.gameMode << " crucible " << c.crucible << " "
                                        << c.settingsModName);
        Standin_SetResult("?GetGameMode@GameEngine@GAME@@", c.gameMode);
        Standin_SetGameModName(c.gameModName);
        CrucibleMod.active = c.crucible;
        ModName = c.settingsModName;
        RunSetup();
        // Each case resets all four flags; a flag true in one case is false in the next unless
        // that case sets it again.
        EXPECT_EQ(Relaxed(ReignOfTerrorActive), c.expected.reignOfTerror);
        EXPECT_EQ(Relaxed(DravenmoorActive), c.expected.dravenmoor);
        EXPECT_EQ(Relaxed(DomActive), c.expected.dom);
        EXPECT_EQ(Relaxed(PathOfAshvaleActive), c.expected.pathOfAshvale);
    }
    // The flags steer the names of that session.
    Standin_SetResult("?GetGameMode@GameEngine@GAME@@", 2);
    Standin_SetGameModName(L"ReignOfTerror");
    RunSetup();
    // With ReignOfTerror active, the money label reads "Gold" and damage type 11 reads "Magic".
    EXPECT_EQ(InfoBoxTexts[kTextMoney], L"Gold");
    EXPECT_EQ(CombatAttributeTypeNames[11], L"Magic");
}

TEST_F(SessionSetup, ConsoleLinesForTheStashTokenAndTheNameGifts) {
    // The three console lines this test expects, compared as whole strings in the order the setup
    // writes them.
    const std::string relic = "game.spawn \"records/items/pelmark_relic.dbr\"";
    const std::string hat = "game.spawn \"records/items/Halloween_Hat.dbr\"";
    const std::string token = "character.GrantPlayerToken AV_STASHED";
    const StandinIllusion hatOnHead[] = {{7, "records/items/gloves.dbr"}, {1, "records/items/helm.dbr"},
                                         {1, "records/items/Halloween_Hat.dbr"}};
    const StandinIllusion hatElsewhere[] = {{1, "records/items/helm.dbr"}, {3, "records/items/Halloween_Hat.dbr"},
                                            {1, "records/items/halloween_hat.dbr"}};
    struct Case {
        const wchar_t* name;
        bool headerFlag;
        bool hasToken;
        bool hasRelic;
        const StandinIllusion* illusions;
        size_t illusionCount;
        std::vector<std::string> lines;
    };
    // The token line appears only with the header flag and without the token. Among these names
    // only "AliceWenna" earns gifts. The relic is skipped if the player holds it, and the hat if
    // the exact-case hat path sits in slot 1 (a slot-3 copy or a lower-case path does not count).
    const Case cases[] = {
        {L"Hero", false, false, false, nullptr, 0, {}},
        {L"Hero", true, false, false, nullptr, 0, {token}},
        {L"Hero", true, true, false, nullptr, 0, {}},
        {L"Wenna", false, false, false, nullptr, 0, {}},
        {L"XWenna", false, false, false, nullptr, 0, {}},  // six characters
        {L"Alicewenna", false, false, false, nullptr, 0, {}},
        {L"AliceWenna", true, false, false, nullptr, 0, {token, relic, hat}},
        {L"AliceWenna", false, false, true, nullptr, 0, {hat}},
        {L"AliceWenna", false, false, false, hatOnHead, 3, {relic}},
        {L"AliceWenna", false, false, true, hatElsewhere, 3, {hat}},
    };
    for (const Case& c : cases) {
        // The wide name is narrowed one unit at a time for the trace; these names are ASCII.
        SCOPED_TRACE(testing::Message() << "name " << std::string(c.name, c.name + std::wcslen(c.name)) << " flag "
                                        << c.headerFlag << " token " << c.hasToken << " relic " << c.hasRelic
                                        << " illusions " << c.illusionCount);
        // Resetting the player keeps tokens and items from one case out of the next.
        Standin_ResetPlayer();
        Standin_SetPlayerName(c.name);
        if (c.hasToken) Standin_AddPlayerToken("AV_STASHED");
        if (c.hasRelic) Standin_AddPlayerItem("records/items/pelmark_relic.dbr");
        Standin_SetIllusions(c.illusions, c.illusionCount);
        SetRelaxed(CharacterHeaderFlag, c.headerFlag);
        RunSetup();
        // The notes must match in content and order; an empty list means no console line was
        // written.
        EXPECT_EQ(JournalNotes("console line"), c.lines);
    }
}

TEST_F(SessionSetup, ValuesTheSessionKeeps) {
    Standin_SetResult("?GetCurrentMoney@Character@GAME@@", 1234);
    // 4,000,000,000 does not fit a signed 32-bit int. As a float it is exact, because only 21
    // significant bits remain once its 11 trailing zero bits are dropped, so the exact compare
    // below holds.
    Standin_SetResult("?GetExperiencePoints@Character@GAME@@", 4000000000u);
    const __time64_t now = _time64(nullptr);
    // Today's date decides the expected value, and the flag is preset to the opposite, so it only
    // matches if the setup writes it.
    const bool halloween = _localtime64(&now)->tm_mon == 9 && _localtime64(&now)->tm_mday == 31;
    IsHalloween = !halloween;
    SetRelaxed(TeleportRequestFlag, true);
    NewIllusionAlertItemId = 77;
    LineRebuildCountdown = -5;
    g_refreshes = 0;

    for (int field : {0, 1}) {
        Standin_SetThousandsField(field);
        RunSetup();
        EXPECT_EQ(ThousandsSeparator.load(), field == 0 ? L',' : L'.');
    }
    EXPECT_EQ(IsHalloween, halloween);  // decided again each session
    EXPECT_EQ(MoneyBaseline, 1234);
    EXPECT_EQ(ExperienceBaseline, 4000000000.0f);
    EXPECT_EQ(ItemColorTexts, (std::array<std::wstring, 5>{L"{^w}", L"{^y}", L"{^g}", L"{^b}", L"{^p}"}));
    EXPECT_EQ(MonsterColorTexts, (std::array<std::wstring, 5>{L"{^w}", L"{^y}", L"{^o}", L"{^r}", L"{^p}"}));
    EXPECT_EQ(JournalCalls("?GetMonsterColorText@GameEngine@GAME@@").size(), 5u);
    // The countdown is reset from -5 to 75.
    EXPECT_EQ(LineRebuildCountdown, 75);
    EXPECT_EQ(g_refreshes, 2);
    EXPECT_FALSE(Relaxed(TeleportRequestFlag));
    EXPECT_EQ(NewIllusionAlertItemId.load(), 0u);
    EXPECT_FALSE(Relaxed(SessionFirstFrameFlag));
    EXPECT_TRUE(Relaxed(PlayingModeFlag));
    SessionListsReader lists;
    // The base folder is the current folder with a trailing backslash, and the log folder is
    // "Logs\\" inside it.
    EXPECT_EQ(lists->baseFolder, CurrentFolder());
    EXPECT_EQ(lists->gameLogFolder, CurrentFolder() + "Logs\\");
}

TEST_F(SessionSetup, UiFlagAndInfoBoxPositions) {
    unsigned char& alert = static_cast<unsigned char*>(o->ui)[0x559];
    struct Case {
        std::uint8_t memory, before, after;
    };
    for (const Case c : {Case{1, 0, 1}, Case{0, 0, 0}, Case{1, 1, 1}}) {
        UiFlagMemory = c.memory;
        alert = c.before;
        RunSetup();
        EXPECT_EQ(alert, c.after) << int{c.memory} << " " << int{c.before};
    }
    // No UI object: nothing to restore.
    void*& ui = *reinterpret_cast<void**>(static_cast<char*>(o->frame) + 0x2f0);
    void* const kept = ui;
    ui = nullptr;
    UiFlagMemory = 1;
    RunSetup();
    // Puts the UI pointer back before the canvas checks.
    ui = kept;

    InfoBoxPosX = 5000;
    InfoBoxPosY = 500;
    InfoBox2PosX = 10;
    InfoBox2PosY = -3;
    RunSetup();
    EXPECT_EQ(CanvasWidth, 1920);
    EXPECT_EQ(CanvasHeight, 1080);
    // Positions are clamped to the canvas: X 5000 drops to the width 1920, Y 500 fits within 1080,
    // X2 10 stays, and Y2 -3 rises to 0.
    EXPECT_EQ(InfoBoxPosX, 1920);
    EXPECT_EQ(InfoBoxPosY, 500);
    EXPECT_EQ(InfoBox2PosX, 10);
    EXPECT_EQ(InfoBox2PosY, 0);
    // Without a canvas the positions stay as they are.
    Standin_SetCanvas(0, 0);
    InfoBoxPosX = 5000;
    RunSetup();
    EXPECT_EQ(InfoBoxPosX, 5000);
    // CanvasWidth keeps 1920 from the previous setup instead of taking 0.
    EXPECT_EQ(CanvasWidth, 1920);
    EXPECT_TRUE(JournalCalls("@GraphicsCanvas@GAME@@").empty());
}

TEST_F(SessionSetup, LuaGreetingOnlyWithABoundRuntimeAndAState) {
    const auto chunkRun =
        reinterpret_cast<standin_chunkrun_fn>(GetProcAddress(GetModuleHandleW(L"lua51.dll"), "standin_lua_chunkrun"));
    const auto gameLuaSetup = reinterpret_cast<uint64_t (*)(void*, uint64_t, uint64_t, uint64_t)>(
        GetProcAddress(GetModuleHandleW(L"engine.dll"), "Standin_LuaStateSetup"));
    ASSERT_NE(chunkRun, nullptr);
    ASSERT_NE(gameLuaSetup, nullptr);
    GAME::LuaManager* manager = GetEngine()->luaManager;
    // The runtime must still be unbound here. BindLuaApi below leaves it bound for the rest of the
    // process.
    ASSERT_EQ(LuaApiBound, 0);
    ASSERT_EQ(manager->state, nullptr);  // the game has not set Lua up yet
    RunSetup();

    gameLuaSetup(manager, 0, 0, 0);  // the game's own set-up: nothing of Kelvane's is laid on it here
    lua_State* state = manager->state;
    ASSERT_NE(state, nullptr);
    RunSetup();  // a state, but Kelvane's runtime is not bound
    // A state with an unbound runtime runs no chunk.
    EXPECT_FALSE(chunkRun(state, 0, nullptr, nullptr, nullptr, nullptr));

    BindLuaApi();
    ASSERT_EQ(LuaApiBound, 1);
    // A null state, then a null Lua manager: neither setup may run a chunk, as checked at the next
    // chunkRun.
    manager->state = nullptr;
    RunSetup();
    GetEngine()->luaManager = nullptr;
    RunSetup();
    GetEngine()->luaManager = manager;
    manager->state = state;
    EXPECT_FALSE(chunkRun(state, 0, nullptr, nullptr, nullptr, nullptr));

    RunSetup();
    // With both a state and a bound runtime, the greeting prints once.
    EXPECT_EQ(JournalNotes("lua print"), (std::vector<std::string>{"\"Hello\" from Lua! QZ"}));
    const char* text = nullptr;
    const char* name = nullptr;
    size_t length = 0;
    int pcall[3] = {-1, -1, -1};
    ASSERT_TRUE(chunkRun(state, 0, &text, &length, &name, pcall));
    EXPECT_FALSE(chunkRun(state, 1, nullptr, nullptr, nullptr, nullptr));
    // The chunk's text and its name are both the source line itself, and all three pcall results
    // are 0.
    EXPECT_EQ(std::string(text, length), "print('\"Hello\" from Lua! QZ')");
    EXPECT_STREQ(name, "print('\"Hello\" from Lua! QZ')");
    EXPECT_EQ(pcall[0], 0);
    EXPECT_EQ(pcall[1], 0);
    EXPECT_EQ(pcall[2], 0);
}

// The settings window reads the lists under the lock: a session that starts meanwhile waits, and the window opens
// only once the lists of that session stand.
TEST_F(SessionSetup, ReadersNeverSeeAHalfBuiltSession) {
    Standin_SetTagText(std::string(PrefixAffixTags[0]).c_str(), L"Old");
    RunSetup();
    // The flags are set back as at the start of a new session, so the threaded call runs a full
    // setup.
    SetRelaxed(PlayingModeFlag, false);
    SetRelaxed(SessionFirstFrameFlag, true);
    Standin_SetTagText(std::string(PrefixAffixTags[0]).c_str(), L"New");

    std::thread session;
    {
        // Holding a reader keeps the lock; the session thread starts while it is held.
        SessionListsReader lists;
        session = std::thread([this] { FirstFrameSetup(o->frame, static_cast<GAME::Player*>(o->player)); });
        // If the setup were not waiting for the lock it would have finished, setting
        // PlayingModeFlag and replacing "Old".
        Sleep(300);  // far longer than the setup takes
        EXPECT_FALSE(Relaxed(PlayingModeFlag));
        ASSERT_EQ(lists->prefixChoices.size(), 2u);
        EXPECT_EQ(lists->prefixChoices[1].displayName, L"Old");
    }
    // The reader's scope has ended, so the setup can take the lock and finish.
    session.join();
    EXPECT_TRUE(Relaxed(PlayingModeFlag));
    SessionListsReader lists;
    ASSERT_EQ(lists->prefixChoices.size(), 2u);
    EXPECT_EQ(lists->prefixChoices[1].displayName, L"New");
}

// Through the per-frame driver: the first frame of a session runs the setup, later frames do not, and leaving
// play (which sets SessionFirstFrameFlag again) gives the next session fresh lists, flags and baselines.
TEST_F(SessionSetup, EachSessionRunsItOnItsFirstFrame) {
    // Static, so the region pointer handed back as GetRegion's result stays valid across all the
    // frames.
    alignas(16) static unsigned char region[64];
    Standin_SetResult("?GetMainPlayer@GameEngine@GAME@@", reinterpret_cast<uint64_t>(o->player));
    Standin_SetResult("?GetRegion@Entity@GAME@@", reinterpret_cast<uint64_t>(region));
    Standin_SetResult("?GetElapsedTime@Timer@GAME@@", 16);
    Standin_SetResult("?GetGameMode@GameEngine@GAME@@", 2);
    Standin_SetGameModName(L"Dom");
    Standin_SetResult("?GetCurrentMoney@Character@GAME@@", 100);
    Standin_SetTagText(std::string(PrefixAffixTags[0]).c_str(), L"First");
    // Each call goes through the per-frame hook, not FirstFrameSetup directly.
    const auto frame = [&] { Hook_GameFrame(o->frame, 0); };

    frame();
    frame();
    frame();
    // The setup asks for the log path, so one call across three frames shows it ran on the first
    // frame only.
    EXPECT_EQ(JournalCalls("?GetLogPath@Engine@GAME@@").size(), 1u);
    EXPECT_TRUE(Relaxed(DomActive));
    EXPECT_EQ(MoneyBaseline, 100);

    SetRelaxed(SessionFirstFrameFlag, true);  // as leaving play does
    // Mode 0 turns Dom off, and 250 becomes the new money baseline.
    Standin_SetResult("?GetGameMode@GameEngine@GAME@@", 0);
    Standin_SetResult("?GetCurrentMoney@Character@GAME@@", 250);
    Standin_SetTagText(std::string(PrefixAffixTags[0]).c_str(), L"Second");
    // Clearing the journal makes the next count cover only the second session.
    Standin_JournalClear();
    frame();
    frame();
    EXPECT_EQ(JournalCalls("?GetLogPath@Engine@GAME@@").size(), 1u);
    EXPECT_FALSE(Relaxed(DomActive));
    EXPECT_EQ(MoneyBaseline, 250);
    SessionListsReader lists;
    ASSERT_EQ(lists->prefixChoices.size(), 2u);
    // Two entries: the disabled one and the re-read text of tag 0.
    EXPECT_EQ(lists->prefixChoices[1].displayName, L"Second");
}

}  // namespace

namespace {

// Sessions give back to the game's heap all it handed out for them, and the setup's cost is measured against the
// game's own localisation calls it has to make (one pair per affix tag, one call per other tag).
TEST_F(SessionSetup, SessionsLeaveNothingOnTheGamesHeap) {
    // Forty tags with a text give the setup real affix names to build and free.
    for (size_t i = 0; i < 40; ++i) Standin_SetTagText(std::string(PrefixAffixTags[i]).c_str(), L"Some Affix Name");
    // This first run is excluded from the count, so lasting buffers the game makes on first use do
    // not count.
    RunSetup();  // the game's own buffers settle
    const uint64_t live = Standin_HeapLiveBlocks();
    constexpr int kSessions = 10;
    LARGE_INTEGER f, t0, t1, t2;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t0);
    for (int i = 0; i < kSessions; ++i) {
        // Every setup clears this flag, so it is set again before each call, as at a new session.
        SetRelaxed(SessionFirstFrameFlag, true);
        FirstFrameSetup(o->frame, static_cast<GAME::Player*>(o->player));
    }
    QueryPerformanceCounter(&t1);
    // After ten sessions the live block count is unchanged, so each block the setups took from the
    // game's heap went back.
    EXPECT_EQ(Standin_HeapLiveBlocks(), live);

    GAME::LocalizationManager* localization = host::LocalizationManager::Instance();
    // Repeats the pair of game calls made per affix tag: a localisation with the wide masculine
    // marker, then gendering.
    const auto affixNames = [&](std::span<const std::string_view> tags) {
        for (std::string_view tag : tags) {
            const wchar_t* text =
                host::LocalizationManager::Localize(localization, "GenderFormat", L"[ms]", tag.data());
            host::LocalizationManager::GenderizeText(localization, true, text, false);
        }
    };
    for (int i = 0; i < kSessions; ++i) {
        affixNames(PrefixAffixTags);
        affixNames(SuffixAffixTags);
        // Stands in for the single-tag lookups: two per combat attribute type, one per info box
        // text, plus 8 more.
        for (std::uint32_t t = 0; t < 2 * CombatAttributeTypeCount + InfoBoxTextIdCount + 8; ++t)
            host::LocalizationManager::LocalizeWithoutParams(localization, "tagKV_InfoBox_Kills");
    }
    QueryPerformanceCounter(&t2);
    // Microseconds per session: for example, 50,000 ticks at 10 MHz over 10 sessions gives 500 µs.
    const double setup = 1e6 * static_cast<double>(t1.QuadPart - t0.QuadPart) / f.QuadPart / kSessions;
    const double calls = 1e6 * static_cast<double>(t2.QuadPart - t1.QuadPart) / f.QuadPart / kSessions;
    // The timings are only printed; no assertion depends on them.
    std::printf("session setup %.0f us, its game localisation calls alone %.0f us (x%.2f)\n", setup, calls,
                setup / calls);
}

}  // namespace
