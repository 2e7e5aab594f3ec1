// The settings window in the stand-in game, driven as a player would, with messages. Kelvane's code is linked
// into this program: a thread of its own opens the window as the hotkey thread does, this program's main thread
// serves the window's game requests as the game's per-frame driver does, and a driver thread finds the controls
// and drives them. After each action the settings file, the globals and the game calls (with the thread that
// made them) are checked.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "configurator/configurator_window.h"
#include "configurator/game_options.h"
#include "configurator/game_requests.h"
#include "configurator/open_configurator.h"
#include "configurator/window_driver.h"
#include "gameplay/console.h"
#include "gameplay/teleport_list.h"
#include "hostapi/host_globals.h"
#include "import_patch.h"
#include "objects/host_objects.h"
#include "overlay/session_lists.h"
#include "overlay/ui_render.h"
#include "runtime/journal_reading.h"
#include "runtime/standin_runtime.h"
#include "settings_reference.h"
#include "startup/cross_thread_flags.h"
#include "startup/settings.h"
#include "startup/settings_table.h"

// SetUpTestSuite calls this with no window and keeps what it returns as the game's application
// object.
extern "C" __declspec(dllimport) void* Standin_SetupGame(void* window);

namespace {

// A relative path, so it names the file in the working folder, where the window writes too. The
// console messages the tests expect quote this exact text.
constexpr char kIni[] = "./Kelvane.ini";
alignas(16) unsigned char g_options[0x100];

// Set by the window thread in each WithWindow and read by the main thread after the joins, to
// check that no journalled game call came from it.
std::atomic<DWORD> g_windowThread{0};

// Takes the place of SendInput in this executable's import table (SetUpTestSuite). It injects
// nothing. It notes one journal line per input with its virtual key, down or up, scan code and the
// size argument, so a test can compare the exact key sequence the window sent.
UINT WINAPI JournalSendInput(UINT count, LPINPUT inputs, int size) {
    for (UINT i = 0; i < count; ++i) {
        char text[96];
        // snprintf cuts the note at 95 characters; the notes the tests expect are far shorter.
        std::snprintf(text, sizeof text, "key %u %s scan %u size %d", inputs[i].ki.wVk,
                      (inputs[i].ki.dwFlags & KEYEVENTF_KEYUP) ? "up" : "down", inputs[i].ki.wScan, size);
        Standin_JournalNote(kStandinNote, "input", text);
    }
    // Reporting every input as sent is what the caller would see from a successful SendInput.
    return count;
}

// ---- the settings file and the journal

std::string IniValue(const char* section, const char* key) {
    // GetPrivateProfileStringA cuts values longer than 255 characters to fit this buffer.
    char value[256] = {};
    // The "<missing>" default tells a deleted key from an empty one. Tests delete a key first
    // (WritePrivateProfileStringA with a null value), act, and then expect the key to be back.
    GetPrivateProfileStringA(section, key, "<missing>", value, sizeof value, kIni);
    return value;
}

// Walks the journal from index `from` until Standin_JournalEntry reports no more entries. It keeps
// the entries of `kind` whose name contains `name` as a substring, so "@AmbianceManager@GAME@@"
// matches every method of that class; a null `name` keeps all entries of the kind.
std::vector<StandinEntry> Entries(uint64_t from, int kind, const char* name) {
    std::vector<StandinEntry> out;
    StandinEntry e{};
    for (uint64_t i = from; Standin_JournalEntry(i, &e); ++i)
        if (e.kind == kind && (name == nullptr || std::strstr(e.name, name) != nullptr)) out.push_back(e);
    return out;
}

// Waits until the game was asked `count` times for `name` since `from`.
bool WaitForCalls(uint64_t from, const char* name, size_t count) {
    // Polls for about 2 s (400 × 5 ms). The calls come from the main thread's serving loop in
    // WithWindow, not from the click itself, so they can land a few frames later.
    for (int i = 0; i < 400; ++i) {
        if (Entries(from, kStandinGameCall, name).size() >= count) return true;
        Sleep(5);
    }
    return false;
}

// Kelvane's settings window opened on a thread of its own, with this thread acting as the game's
// frame driver. The globals and the game's answers that SetUp does not reset are put back by the
// tests that change them.
class ConfiguratorInTheGame : public testing::Test {
protected:
    // Runs once for the suite: it makes the game objects without a window, starts capturing debug
    // strings, prints the console reports, and reroutes this executable's SendInput to
    // JournalSendInput, so the keys the window sends the game land in the journal.
    static void SetUpTestSuite() {
        MainAppObject = static_cast<GAME::AppObject*>(Standin_SetupGame(nullptr));
        Standin_CaptureDebugStrings(0);
        PrintConsoleReports();  // as the game's console start-up does
        PatchImport(GetModuleHandleW(nullptr), "user32.dll", "SendInput", reinterpret_cast<void*>(&JournalSendInput));
    }

    void SetUp() override {
        Standin_SetResult("?GetOptions@Engine@GAME@@", reinterpret_cast<uint64_t>(g_options));
        Standin_SetResult("?GetIsSinglePlayer@GameInfo@GAME@@", 1);
        Standin_SetResult("?MainPlayerCanUsePersonalTeleport@GameEngine@GAME@@", 1);
        Standin_SetCanvas(1920, 1080);
        PowerOff = false;
        SetRelaxed(PlayingModeFlag, true);
    }

    // Opens the window as the hotkey thread does, on a thread of its own, while this thread serves the window's
    // requests as the game's main thread does (while `serving`, when given, is set); `drive` runs on a third thread
    // once the window shows, and the window is closed after it if it is still open. No game call is made on the
    // window's thread.
    void WithWindow(const std::function<void(HWND)>& drive, const std::atomic<bool>* serving = nullptr) {
        // Only journal entries written after this index are checked for the thread they ran on.
        const uint64_t from = Standin_JournalSize();
        // Set when OpenConfigurator returns on the window thread; it ends this thread's serving
        // loop.
        std::atomic<bool> closed{false};
        // OpenConfigurator holds its thread until the window is gone, so `closed` goes up only
        // after closing.
        std::thread window([&] {
            g_windowThread = GetCurrentThreadId();
            OpenConfigurator();
            closed = true;
        });
        // The driver waits up to 5 s for the window. If it never shows, it records a failure and
        // returns, and the window thread then decides when `closed` is set.
        std::thread driver([&] {
            HWND form = WaitForConfigurator(5000);
            if (form == nullptr) {
                ADD_FAILURE() << "the window did not open";
                return;
            }
            drive(form);
            // The close is posted, not sent, so the window's own thread handles it; `drive` may
            // already have closed the window, hence the IsWindow check.
            if (IsWindow(form)) PostMessageW(form, WM_CLOSE, 0, 0);
        });
        // Stands in for the game's frames, one every 2 ms or so. While `serving` is false the
        // window's requests wait, which is how ASlowGameIsSaidAndItsAnswerFilledInWhenItComes
        // holds the game back.
        while (!closed) {
            if (serving == nullptr || *serving) {
                ServeGameRequests();
                ServeTeleportListRequests();
            }
            Sleep(2);
        }
        // Both threads are joined before the checks, so no journal entry can be added while the
        // checks read it.
        window.join();
        driver.join();
        // ItCountsAsOpenUntilTheGameHasPutItsOptionBack shows that the option is put back and
        // saved only on the frame after closing. Without this last serve, the flag check below
        // would fail.
        ServeGameRequests();  // what the window left on closing
        ServeTeleportListRequests();
        // Every game call since `from` must have run on a thread other than the window's.
        for (const StandinEntry& e : Entries(from, kStandinGameCall, nullptr))
            EXPECT_NE(e.thread, g_windowThread.load()) << e.name << " was called on the window's thread";
        // After the final frame the open flag must be down, or the game would keep treating the
        // window as open.
        EXPECT_FALSE(Relaxed(ConfiguratorOpenFlag));
    }
};

// The lists a session's first frame publishes.
void PublishLists() {
    // The first prefix and suffix choices are the empty one. The log folder turns up in the
    // tooltip of "GameLog Saving" that kControls expects ("C:\Games\Logs\log.html").
    SessionLists lists;
    lists.prefixChoices = {{L"", ""}, {L"Blazing", "tagPrefixBlazing"}, {L"Frozen", "tagPrefixFrozen"}};
    lists.suffixChoices = {{L"", ""}, {L"of Ruin", "tagSuffixRuin"}};
    lists.monsterClassNames = {L"Common", L"Champion", L"Hero", L"Boss"};
    lists.gameLogFolder = "C:\\Games\\Logs\\";
    PublishSessionLists(std::move(lists));
}

// ---- every control: its label, its tooltip and its key

enum class Kind { Box, Button, Slider, List };

// One row per control the window shows; `kind` decides how Locate matches `label` and `nth`.
struct ControlRow {
    Kind kind;
    // A box's or a button's own text; for a slider, the start of the text beside it; for a list, the text of the
    // label or group right before it.
    const wchar_t* label;
    int nth;  // among controls of the same kind and label in the window's order; a slider's place among the sliders
    const char* section;     // with the key: what the control writes; null: nothing
    const char* key;
    const wchar_t* tooltip;  // null: none
};

// The section most keys live in. "Engine" and "Experimental" rows spell theirs out.
constexpr char kS[] = "Settings";

// Written from the window's description, not from Kelvane's tables: a control with a wrong key, section or tooltip
// fails here.
const ControlRow kControls[] = {
    {Kind::Button, L"Exit", 0, nullptr, nullptr, nullptr},
    // AutoPickup Stuff
    {Kind::Box, L"Components/Scrap/...", 0, kS, "AutoPickup", nullptr},
    {Kind::Box, L"Lore Notes", 0, kS, "AutoPickupLore", nullptr},
    {Kind::Box, L"Blueprints", 0, kS, "AutoPickupBP", nullptr},
    {Kind::Box, L"Rare Items", 0, kS, "AutoPickupRareItems", nullptr},
    // InfoBox Stuff
    {Kind::Box, L"Show Bleaker Diff.", 0, kS, "ShowBleakerDifficulty", L"Shows Dravenmoor Difficulty"},
    {Kind::Box, L"Show OA/DA", 0, kS, "ShowOADA",
     L"Show Player's Offensive/Defensive Ability\nPTH=Probability to Hit\nPTC=Probability to Crit\n"
     L"PTBH = Probability to be Hit\nPTBC=Probability to be Crit"},
    {Kind::Box, L"Kill Counter", 0, kS, "ShowKills",
     L"Shows how many and what kills you achieved during the current game session."},
    {Kind::Box, L"Item Counter", 0, kS, "ShowItems",
     L"Shows how many items you picked up during the current game session.\r\n"
     L"(C: common, M: magic, R: rare items, L: legendary)."},
    {Kind::Box, L"Show Buffs Text", 0, kS, "ShowBuffs", L"Shows a list of buffs/auras you have activated."},
    {Kind::Box, L"Only Temp Buffs", 0, kS, "ShowOnlyTempBuffs", L"Shows only temporary active buffs."},
    {Kind::Box, L"Show DeBuffs Text", 0, kS, "ShowDebuffs", L"Shows a list of debuffs you have."},
    {Kind::Box, L"Show Potions CD", 0, kS, "ShowPotionCD", L"Shows Health-/Mana Potions Cooldown Timer"},
    {Kind::Box, L"Show Skills CD", 0, kS, "ShowSkillsCooldown", nullptr},
    {Kind::Box, L"Show ItemSkills CD", 0, kS, "ShowItemSkillsCooldown", nullptr},
    {Kind::Box, L"Show Exp. Received", 0, kS, "ShowExperienceReceived", nullptr},
    {Kind::Box, L"Time To Level Up", 0, kS, "ShowTimeToLevelUp", nullptr},
    {Kind::Box, L"Exp./Min.", 0, kS, "ShowExpPerMin", nullptr},
    {Kind::Box, L"Use 2 InfoBoxes", 0, kS, "Use2InfoBoxes", nullptr},
    {Kind::Slider, L"InfoBox1 x: ", 0, kS, "InfoBoxPosX", nullptr},
    {Kind::Slider, L"InfoBox1 y: ", 1, kS, "InfoBoxPosY", nullptr},
    {Kind::Slider, L"InfoBox2 x: ", 2, kS, "InfoBox2PosX", nullptr},
    {Kind::Slider, L"InfoBox2 y: ", 3, kS, "InfoBox2PosY", nullptr},
    // Misc Stuff
    {Kind::Box, L"Legendary Items SFX", 0, kS, "DroppedLegendarySfxNotification",
     L"A unique sound is been played when a Legendary quality item drops."},
    {Kind::Box, L"Double Rare Affix Items SFX", 0, kS, "DroppedDoubleRareSfxNotification",
     L"A unique sound is played when an item with 2 Rare affixes drops."},
    {Kind::Box, L"Hide All HealthBars", 0, kS, "HideHealthBars", L"This hides ALL health bars"},
    {Kind::Box, L"Nemesis Alert", 0, kS, "NemesisAlert", L"Instant alert notification message if a nemesis spawns."},
    {Kind::Box, L"Killed Heroes+ CSV List", 0, kS, "SaveCSV",
     L"saves a .csv textfile for killed Heroes and Bosses(with date, name of the boss, region where you killed them)"},
    {Kind::Box, L"GameLog Saving", 0, kS, "SaveGameLog",
     L"Available only for custom mods. The file is saved at:\nC:\\Games\\Logs\\log.html (log.xml)"},
    {Kind::Box, L"CombatLog in Console", 0, kS, "CombatLogConsole", L"Available only for custom mods"},
    {Kind::Box, L"Show Inactive Item Skills", 0, kS, "ShowInactiveItemSkills",
     L"Inactive Item-Skills are marked with (!) in the Infobox"},
    {Kind::Box, L"Show Inactive Devotion Skills", 0, kS, "ShowInactiveDevotionSkills",
     L"Inactive Devotion-Skills are marked with (!) in the Infobox"},
    // Dropped Item Affix Notification
    {Kind::Box, L"Affixes must be on ONE item!", 0, kS, "AffixNotificationAND", nullptr},
    {Kind::List, L"Prefix", 0, kS, "SearchPrefixIndex", nullptr},
    {Kind::List, L"Suffix", 0, kS, "SearchSuffixIndex", nullptr},
    // Monster Stuff
    {Kind::List, L" Monster Stuff ", 0, kS, "MonsterClassificationFilter", nullptr},
    {Kind::Box, L"Show Monster Health Bars", 0, kS, "ShowMonsterValues",
     L"depending on their Classification (drop-down box)"},
    {Kind::Box, L"Show Hero+ Debuff Icons", 0, kS, "HeroDebuffIcons", L" -> works only if Health Bars are enabled!"},
    {Kind::Box, L"Debuff Icons as Text", 0, kS, "HeroDebuffIconsInTextform", L"Shows Debuff Names in InfoBox"},
    {Kind::Box, L"Alternate Mode", 0, kS, "DisplayMonsterAlternateMode", L"Only Attacked Monster are shown"},
    {Kind::Box, L"Hide Names", 0, kS, "MonsterHealthHideNames", L"Hides Monster Names"},
    {Kind::Box, L"Hide Health Values", 0, kS, "MonsterHealthHideValues", nullptr},
    {Kind::Box, L"Hide Health (%)", 0, kS, "MonsterHealthValuesHidePercent", nullptr},
    {Kind::Box, L"Use 3 colors for health bar", 0, kS, "MonsterHealthColorTrafficLights", nullptr},
    {Kind::Box, L"Use only 1 Text Line", 0, kS, "MonsterHealthValuesOneRow", L"... instead of 2 Lines"},
    {Kind::Box, L"Hide Player Pets", 0, kS, "HidePets", nullptr},
    {Kind::Box, L"Hide MP Pets", 0, kS, "MPHidePets", nullptr},
    {Kind::Box, L"Always show Hero+ Monster", 0, kS, "AlwaysShowHero+Monster",
     L"Shows Hero+ Monster Types\n even if \"Show Monster Health Bars\" is disabled"},
    {Kind::Box, L"Always show Arcane Monster", 0, kS, "AlwaysShowArcaneMonster",
     L"Shows only Arcane Type Monster\n even if \"Show Monster Health Bars\" is disabled!"},
    {Kind::Box, L"Always show Hero/Boss Names", 0, kS, "AlwaysShowBossName",
     L"Shows Hero/Boss names\n even if \"Show Monster Health Bars\" is disabled!"},
    // Player Stuff
    {Kind::Box, L"Show Player Values", 0, kS, "ShowPlayerValues", nullptr},
    {Kind::Box, L"Show MultiPlayer Values", 0, kS, "ShowMultiplayerValues", nullptr},
    {Kind::Box, L"Hide Name", 0, kS, "HealthHideNames", nullptr},
    {Kind::Box, L"Hide Health Values", 1, kS, "HealthHideValues", nullptr},
    {Kind::Box, L"Hide Health (%)", 1, kS, "HealthValuesHidePercent", nullptr},
    {Kind::Box, L"Use 3 colors for health bar", 1, kS, "HealthColorTrafficLights", nullptr},
    {Kind::Box, L"Use only 1 Text Line", 1, kS, "HealthValuesOneRow", nullptr},
    // the teleport panel: the place chosen is not saved
    {Kind::List, L"Teleport List", 0, nullptr, nullptr, nullptr},
    {Kind::Button, L"Teleport to", 0, nullptr, nullptr, L"Teleports you to the current selected location in the TP list"},
    {Kind::Button, L"Save Pos.", 0, nullptr, nullptr, L"This stores your current position at the end of the TP list."},
    {Kind::Box, L"Auto next", 0, kS, "TPAutoAdvance", L"Activates next TP location in list after you teleported."},
    // DPS List
    {Kind::Button, L"Reset DPS", 0, nullptr, nullptr, nullptr},
    {Kind::Box, L"Dealt DPS List", 0, kS, "ShowDetailedDPS", nullptr},
    {Kind::Box, L"Collapse List", 0, kS, "CollapseDealtDpsList", nullptr},
    {Kind::Box, L"Pets DPS List", 0, kS, "ShowDetailedDPSPets", nullptr},
    {Kind::Box, L"Collapse List", 1, kS, "CollapsePetsDpsList", nullptr},
    {Kind::Box, L"Incoming DPS List", 0, kS, "ShowDetailedIncomingDamage", nullptr},
    {Kind::Box, L"Collapse List", 2, kS, "CollapseIncomingDpsList", nullptr},
    // Show Item Markings
    {Kind::Box, L"'*' New Transmog available", 0, kS, "NewIllusionMarker", nullptr},
    {Kind::Box, L"'!' Item is craftable", 0, kS, "BPItems_Marker", nullptr},
    {Kind::Box, L"'[MI+]' MI with 1 Rare Affix", 0, kS, "MI+_Marker", nullptr},
    {Kind::Box, L"'[MI++]' MI with 2 Rare Affixes", 0, kS, "MI++_Marker", nullptr},
    {Kind::Box, L"'[DR]' Double Rare Item", 0, kS, "DoubleRare_Marker", nullptr},
    {Kind::Box, L"Extended Item Info", 0, kS, "ExtendedItemInfo", L"Shows Item Texture, Seed and Sell Value"},
    {Kind::Box, L"Show BP Ingredients as Icons", 0, kS, "ShowIngredientsAsImage", nullptr},
    // GFX Engine, Time Of Day, Time Scale
    {Kind::Box, L"Disable Fog", 0, "Engine", "DisableFog", nullptr},
    {Kind::Slider, L" Time Of Day (", 4, kS, "TimeOfDay", nullptr},
    {Kind::Slider, L"Game Speed: ", 5, kS, "GameSpeed", L"Game speed multiplier (only for SinglePlayer mode)"},
    // Misc Stuff II
    {Kind::Box, L"Auto Spawn Pets", 0, kS, "AutoSpawnPets", nullptr},
    {Kind::Box, L"MaxLevel200", 0, "Experimental", "MaxLevel200", nullptr},
    {Kind::Box, L"MaxLevel200 EasyMode", 0, "Experimental", "MaxLevel200EasyMode", nullptr},
    {Kind::Box, L"Keep Illusions", 0, "Experimental", "KeepIllusions", nullptr},
    {Kind::Box, L"Dummy 5", 0, nullptr, nullptr, nullptr},
};

// The row's control among all the window's (read once: each look at a control is a message to the window's thread).
HWND Locate(const std::vector<Control>& all, const ControlRow& row) {
    // `nth` counts down on each match of kind and text; the match where it reaches zero is
    // returned. For example, "Collapse List" with nth 2 is the third check box with that text.
    // Lists ignore `nth`, and sliders use it only after the loop.
    int nth = row.nth;
    std::vector<size_t> sliders;
    for (size_t i = 0; i < all.size(); ++i) {
        const Control& c = all[i];
        switch (row.kind) {
            case Kind::Box:
                // The post-decrement compares before it decrements, so nth 1 lets the first match
                // go by and returns the second.
                if (IsCheckBox(c) && c.text == row.label && nth-- == 0) return c.handle;
                break;
            case Kind::Button:
                if (IsPushButton(c) && c.text == row.label && nth-- == 0) return c.handle;
                break;
            case Kind::List:
                // The control right after the first label or group with the text is taken,
                // whatever its class. The window must place each list directly after its caption.
                if ((IsLabel(c) || IsGroup(c)) && c.text == row.label && i + 1 < all.size()) return all[i + 1].handle;
                break;
            case Kind::Slider:
                // Sliders are not matched by text here, because their text is on a neighbouring
                // label; they are collected in window order instead.
                if (c.windowClass == TRACKBAR_CLASSW) sliders.push_back(i);
                break;
        }
    }
    // A box, button or list that got this far was not found. A slider index past the number of
    // trackbars also gives null.
    if (row.kind != Kind::Slider || static_cast<size_t>(row.nth) >= sliders.size()) return nullptr;
    // `nth` indexes all trackbars in window order, so the row's place among them must match the
    // window's layout.
    const size_t at = sliders[row.nth];
    // The slider counts only if a neighbour's text starts with the row's label. For example,
    // "InfoBox1 x: " matches the label before the first slider once it reads "InfoBox1 x: 812".
    // The game speed label follows its slider (Beside(slider, 1)), while the info-box and
    // time-of-day labels come before theirs.
    const bool before = at > 0 && all[at - 1].text.starts_with(row.label);
    const bool after = at + 1 < all.size() && all[at + 1].text.starts_with(row.label);
    return before || after ? all[at].handle : nullptr;
}

// Every tooltip of the window, by the control it belongs to.
std::vector<std::pair<HWND, std::wstring>> Tooltips(HWND form) {
    // Tooltip windows are top-level, so all of them are enumerated. Only those owned by `form` are
    // kept, which leaves out other windows' tooltips.
    std::vector<std::pair<HWND, std::wstring>> tips;
    HWND window = nullptr;
    while ((window = FindWindowExW(nullptr, window, TOOLTIPS_CLASSW, nullptr)) != nullptr) {
        if (GetWindow(window, GW_OWNER) != form) continue;
        // Each tooltip window can hold several tools, and each tool is one (control, text) pair
        // here.
        const int count = static_cast<int>(SendMessageW(window, TTM_GETTOOLCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            wchar_t text[1024] = {};
            TTTOOLINFOW tool{};
            // cbSize tells the control which TTTOOLINFOW layout it may fill.
            tool.cbSize = TTTOOLINFOW_V2_SIZE;
            tool.lpszText = text;
            // TTM_ENUMTOOLSW fills the tool's window and id. A tool it will not report is skipped
            // rather than ending the loop.
            if (!SendMessageW(window, TTM_ENUMTOOLSW, i, reinterpret_cast<LPARAM>(&tool))) continue;
            // The copy carries hwnd and uId, so TTM_GETTEXTW finds the same tool. Its wParam is
            // the buffer's size in characters.
            TTTOOLINFOW asked = tool;  // the text as the tool shows it
            asked.lpszText = text;
            SendMessageW(window, TTM_GETTEXTW, std::size(text), reinterpret_cast<LPARAM>(&asked));
            // The tool id is read as the control's window handle, which is what Locate returns, so
            // tips and rows can be matched by handle.
            tips.emplace_back(reinterpret_cast<HWND>(tool.uId), text);
        }
    }
    return tips;
}

// Every control there: a content mod runs, health bars may use several colours, the extra group is shown.
void EveryControlShown() {
    // With a content mod active, several health colours and the miscellaneous group enabled, no
    // control is hidden or disabled. BoxesThatNeedAModOrSeveralColoursAreDisabledWithout shows
    // what goes away without them.
    SetRelaxed(DravenmoorActive, true);
    HealthValuesUseSingleColor = false;
    EnableMiscellaneousCB = true;
}

}  // namespace

// Each row's control must carry exactly its row's tooltip or none. The total must then equal the
// number of rows with a tooltip, so a tooltip on a control outside the table, or a second one on a
// control, also fails.
TEST_F(ConfiguratorInTheGame, EveryControlHasItsTooltipAndNoOtherHasOne) {
    EveryControlShown();
    PublishLists();
    WithWindow([](HWND form) {
        const std::vector<std::pair<HWND, std::wstring>> tips = Tooltips(form);
        const std::vector<Control> all = Controls(form);
        size_t expected = 0;
        for (const ControlRow& row : kControls) {
            // Names the row in any failure below; the wide label streams through testing::Message.
            SCOPED_TRACE(testing::Message() << row.label << " " << row.nth);
            HWND control = Locate(all, row);
            // An ASSERT in the lambda returns only from the lambda; WithWindow then closes the
            // window and runs its own checks.
            ASSERT_NE(control, nullptr);
            std::vector<std::wstring> shown;
            for (const auto& [owner, text] : tips)
                if (owner == control) shown.push_back(text);
            EXPECT_EQ(shown, row.tooltip != nullptr ? std::vector<std::wstring>{row.tooltip}
                                                    : std::vector<std::wstring>{});
            expected += row.tooltip != nullptr ? 1 : 0;
        }
        // `tips` counts every tool of the form's tooltips, and `expected` only the rows'.
        EXPECT_EQ(tips.size(), expected);
    });
}

// The number of check boxes shown must equal the number of Box rows, so no box is left out of the
// table. Each row with a key is then driven once, and the file must gain its key.
TEST_F(ConfiguratorInTheGame, EveryControlWritesItsKeyAndEveryBoxItsGlobalAtOnce) {
    EveryControlShown();
    PublishLists();
    AlwaysShowHeroPlusMonster = false;
    AlwaysShowArcaneMonster = false;
    Use2InfoBoxes = true;  // the second box's sliders are usable
    WithWindow([](HWND form) {
        const std::vector<Control> all = Controls(form);
        size_t boxes = 0;
        // IsCheckBox comes from the window driver and tells check boxes from other buttons; the
        // count covers every control in the window.
        for (const Control& c : all) boxes += IsCheckBox(c) ? 1 : 0;
        size_t rows = 0;
        for (const ControlRow& row : kControls) rows += row.kind == Kind::Box ? 1 : 0;
        EXPECT_EQ(boxes, rows);
        for (const ControlRow& row : kControls) {
            if (row.key == nullptr || row.kind == Kind::Button) continue;
            SCOPED_TRACE(testing::Message() << row.section << " " << row.key);
            HWND control = Locate(all, row);
            ASSERT_NE(control, nullptr);
            // The row's entry in Kelvane's settings table. Its asBool reads the global the game
            // uses, so box, global and file are compared directly.
            const SettingKey* key = FindSettingKey(row.section, row.key);
            ASSERT_NE(key, nullptr);
            // Deleting the key first lets "<missing>" show whether the action wrote it.
            WritePrivateProfileStringA(row.section, row.key, nullptr, kIni);
            if (row.kind == Kind::Slider) {
                // A slider at 2 moves to 3 and any other moves to 2, so the position always
                // changes.
                MoveSlider(control, SliderPosition(control) == 2 ? 3 : 2);  // a move, within every slider's range
                EXPECT_NE(IniValue(row.section, row.key), "<missing>");
                continue;
            }
            if (row.kind == Kind::List) {
                // Every list has at least two entries once PublishLists has run (3 prefixes, 2
                // suffixes, 4 classes), so index 1 exists and is written as "1".
                Choose(control, 1);
                EXPECT_EQ(IniValue(row.section, row.key), "1");
                continue;
            }
            const bool before = Checked(control);
            EXPECT_EQ(key->asBool(), before);
            // Two clicks: the first sets the box to !before and the second back to before. Each
            // time the box, the global and the file ("True" or "False") must agree, and the
            // setting ends as it started.
            for (const bool now : {!before, before}) {
                Click(control);
                EXPECT_EQ(Checked(control), now);
                EXPECT_EQ(key->asBool(), now);
                EXPECT_EQ(IniValue(row.section, row.key), now ? "True" : "False");
            }
        }
    });
}

// "Auto next" follows its setting, not the box's shown state. "Dummy 5" shows a box but has no
// key.
TEST_F(ConfiguratorInTheGame, AutoNextFlipsItsSettingAndDummyWritesNothing) {
    EnableMiscellaneousCB = true;
    TPAutoAdvance = false;
    WithWindow([](HWND form) {
        HWND autoNext = Find(form, IsCheckBox, L"Auto next");
        ASSERT_NE(autoNext, nullptr);
        // Whatever the box shows, the setting flips.
        SendMessageW(autoNext, BM_SETCHECK, BST_CHECKED, 0);
        // The box was forced to show checked while TPAutoAdvance is false; the click must still
        // make the setting true and write "True".
        Click(autoNext);
        EXPECT_TRUE(TPAutoAdvance);
        EXPECT_EQ(IniValue("Settings", "TPAutoAdvance"), "True");
        Click(autoNext);
        EXPECT_FALSE(TPAutoAdvance);
        EXPECT_EQ(IniValue("Settings", "TPAutoAdvance"), "False");

        // A marker value makes the section non-empty and easy to tell apart. Clicking "Dummy 5"
        // must leave the whole section byte for byte as it was.
        WritePrivateProfileStringA("Settings", "ShowKills", "marker", kIni);
        HWND dummy = Find(form, IsCheckBox, L"Dummy 5");
        ASSERT_NE(dummy, nullptr);
        // Both buffers are zeroed, so memcmp over their full size also compares what lies past the
        // section's text.
        char before[4096] = {};
        GetPrivateProfileSectionA("Settings", before, sizeof before, kIni);
        Click(dummy);
        char after[4096] = {};
        GetPrivateProfileSectionA("Settings", after, sizeof after, kIni);
        EXPECT_EQ(std::memcmp(before, after, sizeof before), 0);
    });
}

// Checking one of the two "Always show" boxes unchecks the other and writes both keys; unchecking
// writes only its own.
TEST_F(ConfiguratorInTheGame, OnlyOneOfTheAlwaysShowBoxesStaysChecked) {
    AlwaysShowHeroPlusMonster = true;
    AlwaysShowArcaneMonster = false;
    WithWindow([](HWND form) {
        HWND heroPlus = Find(form, IsCheckBox, L"Always show Hero+ Monster");
        HWND arcane = Find(form, IsCheckBox, L"Always show Arcane Monster");
        ASSERT_TRUE(heroPlus && arcane);
        ASSERT_TRUE(Checked(heroPlus));
        Click(arcane);
        EXPECT_TRUE(Checked(arcane));
        EXPECT_FALSE(Checked(heroPlus));
        EXPECT_TRUE(AlwaysShowArcaneMonster);
        EXPECT_FALSE(AlwaysShowHeroPlusMonster);
        EXPECT_EQ(IniValue("Settings", "AlwaysShowArcaneMonster"), "True");
        EXPECT_EQ(IniValue("Settings", "AlwaysShowHero+Monster"), "False");
        // Unchecking writes only its own key.
        WritePrivateProfileStringA("Settings", "AlwaysShowHero+Monster", "untouched", kIni);
        Click(arcane);
        EXPECT_FALSE(AlwaysShowArcaneMonster);
        EXPECT_EQ(IniValue("Settings", "AlwaysShowArcaneMonster"), "False");
        EXPECT_EQ(IniValue("Settings", "AlwaysShowHero+Monster"), "untouched");
        // And the other way round.
        Click(heroPlus);
        // After the click before this one, Hero+ is on and arcane off. This click turns arcane on
        // and Hero+ off, and the next turns Hero+ back on and arcane off; that end state is
        // checked below.
        Click(arcane);
        Click(heroPlus);
        EXPECT_TRUE(Checked(heroPlus));
        EXPECT_FALSE(Checked(arcane));
        EXPECT_EQ(IniValue("Settings", "AlwaysShowArcaneMonster"), "False");
        EXPECT_EQ(IniValue("Settings", "AlwaysShowHero+Monster"), "True");
    });
}

// Both passes use the same window layout. With no mod, one health colour and the miscellaneous
// group off, the three boxes are disabled and the extra group and its dummy box are not created at
// all.
TEST_F(ConfiguratorInTheGame, BoxesThatNeedAModOrSeveralColoursAreDisabledWithout) {
    SetRelaxed(DravenmoorActive, false);
    SetRelaxed(DomActive, false);
    SetRelaxed(PathOfAshvaleActive, false);
    HealthValuesUseSingleColor = true;
    EnableMiscellaneousCB = false;
    WithWindow([](HWND form) {
        const std::pair<const wchar_t*, int> boxes[] = {
            {L"Show Bleaker Diff.", 0}, {L"Use 3 colors for health bar", 0}, {L"Use 3 colors for health bar", 1}};
        for (const auto& [label, nth] : boxes) {
            HWND box = Find(form, IsCheckBox, label, nth);
            ASSERT_NE(box, nullptr);
            EXPECT_FALSE(IsWindowEnabled(box));
        }
        EXPECT_EQ(Find(form, IsCheckBox, L"Dummy 5"), nullptr);
        EXPECT_EQ(Find(form, IsGroup, L" Misc Stuff II "), nullptr);
    });
    // One of the three mod flags, here PathOfAshvaleActive, is enough to enable the difficulty
    // box.
    SetRelaxed(PathOfAshvaleActive, true);
    HealthValuesUseSingleColor = false;
    WithWindow([](HWND form) {
        EXPECT_TRUE(IsWindowEnabled(Find(form, IsCheckBox, L"Show Bleaker Diff.")));
        EXPECT_TRUE(IsWindowEnabled(Find(form, IsCheckBox, L"Use 3 colors for health bar", 1)));
    });
    // SetUp does not reset the mod flag, so later tests would otherwise run with it up.
    SetRelaxed(PathOfAshvaleActive, false);
}

// ---- sliders

TEST_F(ConfiguratorInTheGame, InfoBoxSlidersReachTheCanvasEdgesAndWriteThePositions) {
    // A canvas other than the 1920 x 1080 of SetUp shows that the info-box sliders' maximum
    // follows the canvas: width for x, height for y.
    Standin_SetCanvas(2560, 1440);
    Use2InfoBoxes = false;
    InfoBoxAlignRight = false;
    InfoBoxPosX = 40;
    InfoBox2PosY = 300;
    WithWindow([](HWND form) {
        const std::vector<HWND> sliders = Sliders(form);
        ASSERT_EQ(sliders.size(), 6u);  // four info-box sliders, time of day, game speed
        EXPECT_EQ(SliderMaximum(sliders[0]), 2560);
        EXPECT_EQ(SliderMaximum(sliders[1]), 1440);
        EXPECT_EQ(SliderPosition(sliders[0]), 40);
        EXPECT_EQ(SliderPosition(sliders[3]), 300);
        // The box's alignment is written with its position, as it stands.
        WritePrivateProfileStringA("Settings", "InfoBoxAlignRight", "stale", kIni);
        // Moving a position slider also writes InfoBoxAlignRight as the global holds it ("False"
        // here), replacing the stale value.
        MoveSlider(sliders[0], 812);
        EXPECT_EQ(InfoBoxPosX, 812);
        EXPECT_EQ(IniValue("Settings", "InfoBoxPosX"), "812");
        EXPECT_EQ(IniValue("Settings", "InfoBoxAlignRight"), "False");
        // The label to the left of the slider shows the new position after its caption.
        EXPECT_EQ(TextOf(Beside(sliders[0], -1)), L"InfoBox1 x: 812");
        // The top of the range, the canvas height, can be reached and written.
        MoveSlider(sliders[1], 1440);
        EXPECT_EQ(IniValue("Settings", "InfoBoxPosY"), "1440");

        // The second box's sliders follow "Use 2 InfoBoxes".
        EXPECT_FALSE(IsWindowEnabled(sliders[2]));
        EXPECT_FALSE(IsWindowEnabled(sliders[3]));
        // One click on "Use 2 InfoBoxes" enables both of the second box's sliders.
        Click(Find(form, IsCheckBox, L"Use 2 InfoBoxes"));
        EXPECT_TRUE(IsWindowEnabled(sliders[2]));
        EXPECT_TRUE(IsWindowEnabled(sliders[3]));
        MoveSlider(sliders[3], 77);
        EXPECT_EQ(InfoBox2PosY, 77);
        EXPECT_EQ(IniValue("Settings", "InfoBox2PosY"), "77");
    });
    Standin_SetCanvas(1920, 1080);
}

// With the box aligned right, x cannot go below the widest line. The cases show 100 becoming 300
// and being written as 300, while 301 stays 301; unaligned, 100 stays 100.
TEST_F(ConfiguratorInTheGame, ABoxAlignedRightStaysAsFarFromTheLeftEdgeAsItsWidestLine) {
    // A global the window reads; put back to 0 at the end, since SetUp does not reset it.
    InfoBoxWidestLine = 300;
    for (const bool alignedRight : {true, false}) {
        InfoBoxAlignRight = alignedRight;
        WithWindow([alignedRight](HWND form) {
            MoveSlider(Sliders(form)[0], 100);
            EXPECT_EQ(InfoBoxPosX, alignedRight ? 300 : 100);
            EXPECT_EQ(IniValue("Settings", "InfoBoxPosX"), alignedRight ? "300" : "100");
            EXPECT_EQ(IniValue("Settings", "InfoBoxAlignRight"), alignedRight ? "True" : "False");
            MoveSlider(Sliders(form)[0], 301);
            EXPECT_EQ(InfoBoxPosX, 301);
        });
    }
    InfoBoxWidestLine = 0;
}

// TimeOfDay 0 means the game's day/night cycle runs and the label shows the game's own hour.
// Moving to 15 sends SetTime(15) and then stops the cycle; moving back to 0 sends SetTime(9) and
// restarts it. That makes four SetTime* calls, all on this thread.
TEST_F(ConfiguratorInTheGame, TimeOfDayKeepsTheCycleSettingAndTellsTheGameOnItsMainThread) {
    TimeOfDay = 0.0f;
    Standin_SetResult("?GetTime@AmbianceManager@GAME@@", 0x402C000000000000ull);  // 14.0
    const uint64_t from = Standin_JournalSize();
    WithWindow([from](HWND form) {
        HWND slider = Sliders(form)[4];
        HWND cycle = Find(form, IsGroup, L"Day/Night Cycle enabled!");
        ASSERT_NE(cycle, nullptr);
        HWND label = Beside(slider, -1);
        EXPECT_EQ(TextOf(label), L" Time Of Day (14 o'clock)");  // the game's hour while its cycle runs
        EXPECT_EQ(SliderPosition(slider), 0);

        MoveSlider(slider, 15);
        EXPECT_EQ(TimeOfDay, 15.0f);
        EXPECT_EQ(IniValue("Settings", "TimeOfDay"), "15");
        EXPECT_EQ(TextOf(cycle), L"Day/Night Cycle disabled!");
        EXPECT_EQ(TextOf(label), L" Time Of Day (15 o'clock)");
        // Waiting for the call before the next move keeps the journal's order of calls fixed for
        // the checks after the window closes.
        ASSERT_TRUE(WaitForCalls(from, "?SetTimeEnabled@AmbianceManager@GAME@@", 1));

        MoveSlider(slider, 0);
        // The game starts its cycle again at 9; the setting keeps 0, the cycle's value, as the file does.
        EXPECT_EQ(TimeOfDay, 0.0f);
        EXPECT_EQ(IniValue("Settings", "TimeOfDay"), "0");
        // After the cycle is restarted the caption ends with a blank that the first caption lacks;
        // the test pins both texts.
        EXPECT_EQ(TextOf(cycle), L"Day/Night Cycle enabled! ");
        EXPECT_EQ(TextOf(label), L" Time Of Day (9 o'clock)");
        ASSERT_TRUE(WaitForCalls(from, "?SetTimeEnabled@AmbianceManager@GAME@@", 2));
    });
    std::vector<StandinEntry> times;
    // Keeps SetTime and SetTimeEnabled, the names starting "?SetTime", and drops GetTime and other
    // AmbianceManager calls.
    for (const StandinEntry& e : Entries(from, kStandinGameCall, "@AmbianceManager@GAME@@"))
        if (std::strncmp(e.name, "?SetTime", 8) == 0) times.push_back(e);
    ASSERT_EQ(times.size(), 4u);
    // The first entry must be SetTime itself ("?SetTime@"), not SetTimeEnabled.
    EXPECT_NE(std::strstr(times[0].name, "?SetTime@"), nullptr);
    // JournalDouble reads the entry's argument 0 as a double.
    EXPECT_EQ(JournalDouble(times[0], 0), 15.0);
    EXPECT_EQ(times[1].args[0], 0u);  // the cycle stands still
    EXPECT_EQ(JournalDouble(times[2], 0), 9.0);
    EXPECT_EQ(times[3].args[0], 1u);  // and runs again
    // All four calls ran on the thread that served the requests, which is this one.
    for (const StandinEntry& e : times) EXPECT_EQ(e.thread, GetCurrentThreadId()) << e.name;
}

// The cases fit speed = 1 + (position − 50) / 100. For example, 0 gives 0.5, 52 gives 1.02 and 250
// gives 3.0, while 49 and 51 snap to 50, that is 1.0.
TEST_F(ConfiguratorInTheGame, GameSpeedSnapsToOneAndTellsTheGameOnItsMainThread) {
    GameSpeed = 10.0f;  // beyond the slider: it starts at its end
    const uint64_t from = Standin_JournalSize();
    struct Case {
        int moved;
        int shown;
        const char* written;
        const wchar_t* label;
    };
    const Case cases[] = {
        {0, 0, "0.500", L"Game Speed: 0.50"},   {49, 50, "1.000", L"Game Speed: 1.00"},
        {51, 50, "1.000", L"Game Speed: 1.00"}, {52, 52, "1.020", L"Game Speed: 1.02"},
        {250, 250, "3.000", L"Game Speed: 3.00"}, {50, 50, "1.000", L"Game Speed: 1.00"},
    };
    WithWindow([&](HWND form) {
        HWND slider = Sliders(form)[5];
        // GameSpeedSliderStartsWithinItsRange shows a speed of 10 starting at 250, the slider's
        // end.
        EXPECT_EQ(SliderPosition(slider), kGameSpeedSliderMax);
        EXPECT_NE(Find(form, IsGroup, L" Time Scale "), nullptr);
        EXPECT_TRUE(IsWindowEnabled(slider));
        size_t calls = 0;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.moved);
            MoveSlider(slider, c.moved);
            EXPECT_EQ(SliderPosition(slider), c.shown);
            EXPECT_EQ(IniValue("Settings", "GameSpeed"), c.written);
            // The speed label sits to the right of its slider and shows two decimals; the file
            // keeps three.
            EXPECT_EQ(TextOf(Beside(slider, 1)), c.label);
            // Each case adds one SetTimeScale call. That includes 51, which snaps back to the 50
            // already shown, because the slider did move before snapping.
            ASSERT_TRUE(WaitForCalls(from, "?SetTimeScale@GAME@@", ++calls));
            // The last call's argument must be the value written to the file, within 1e-6.
            EXPECT_NEAR(JournalDouble(Entries(from, kStandinGameCall, "?SetTimeScale@GAME@@").back(), 0),
                        std::atof(c.written), 1e-6);
        }
    });
    for (const StandinEntry& e : Entries(from, kStandinGameCall, "?SetTimeScale@GAME@@"))
        EXPECT_EQ(e.thread, GetCurrentThreadId());
}

// Outside single player, the group's caption says so and the speed slider is disabled.
TEST_F(ConfiguratorInTheGame, GameSpeedOnlyInSinglePlayer) {
    Standin_SetResult("?GetIsSinglePlayer@GameInfo@GAME@@", 0);
    WithWindow([](HWND form) {
        EXPECT_NE(Find(form, IsGroup, L" Time Scale (only in SP)"), nullptr);
        EXPECT_FALSE(IsWindowEnabled(Sliders(form)[5]));
    });
}

// ---- buttons and the game

TEST_F(ConfiguratorInTheGame, FogAndTheDpsResetReachTheGame) {
    // Clicking "Disable Fog" twice reaches the game as EnableFog(0) and then EnableFog(1) on the
    // graphics object. "Reset DPS" only raises a flag for the game's side.
    DisableFog = false;
    SetRelaxed(ResetDamageStatsFlag, false);
    const uint64_t from = Standin_JournalSize();
    WithWindow([from](HWND form) {
        HWND fog = Find(form, IsCheckBox, L"Disable Fog");
        Click(fog);
        ASSERT_TRUE(WaitForCalls(from, "?EnableFog@GraphicsEngine@GAME@@", 1));
        Click(fog);
        ASSERT_TRUE(WaitForCalls(from, "?EnableFog@GraphicsEngine@GAME@@", 2));
        Click(Find(form, IsPushButton, L"Reset DPS"));
        EXPECT_TRUE(Relaxed(ResetDamageStatsFlag));
    });
    // Read after the window has closed, when no more calls can arrive.
    const auto fog = Entries(from, kStandinGameCall, "?EnableFog@GraphicsEngine@GAME@@");
    ASSERT_EQ(fog.size(), 2u);
    EXPECT_EQ(fog[0].args[0], 0u);  // fog off
    EXPECT_EQ(fog[1].args[0], 1u);
    EXPECT_EQ(fog[0].self, Standin_HostObjects()->graphics);
    // Two clicks leave fog enabled, so the file ends at "False".
    EXPECT_EQ(IniValue("Engine", "DisableFog"), "False");
    // SetUp does not reset this flag.
    SetRelaxed(ResetDamageStatsFlag, false);
}

// ---- the session's lists

TEST_F(ConfiguratorInTheGame, ClassificationAndAffixListsComeFromTheSession) {
    // Index 7 is past the four classes: nothing is selected and the setting keeps 7. Prefix index
    // 5 is past the three prefixes: the first choice is selected and the setting becomes 0. Suffix
    // 1 is valid and is kept.
    PublishLists();
    MonsterClassificationFilter = 7;  // no such class: no choice shown, the setting left as it is
    SearchPrefixIndex = 5;            // beyond the list: the first choice
    SearchSuffixIndex = 1;
    WithWindow([](HWND form) {
        HWND classes = Beside(Find(form, IsGroup, L" Monster Stuff "), 1);
        // The window appends " +" to every class name but the last.
        EXPECT_EQ(ComboItems(classes), (std::vector<std::wstring>{L"Common +", L"Champion +", L"Hero +", L"Boss"}));
        // CB_ERR from CB_GETCURSEL means no entry is selected.
        EXPECT_EQ(SendMessageW(classes, CB_GETCURSEL, 0, 0), CB_ERR);
        EXPECT_EQ(MonsterClassificationFilter, 7);
        Choose(classes, 2);
        EXPECT_EQ(MonsterClassificationFilter, 2);
        EXPECT_EQ(IniValue("Settings", "MonsterClassificationFilter"), "2");

        HWND prefixes = ListAfter(form, L"Prefix");
        HWND suffixes = ListAfter(form, L"Suffix");
        EXPECT_EQ(ComboItems(prefixes), (std::vector<std::wstring>{L"", L"Blazing", L"Frozen"}));
        EXPECT_EQ(SendMessageW(prefixes, CB_GETCURSEL, 0, 0), 0);
        EXPECT_EQ(SearchPrefixIndex, 0);
        EXPECT_EQ(SendMessageW(suffixes, CB_GETCURSEL, 0, 0), 1);
        Choose(prefixes, 2);
        Choose(suffixes, 0);
        EXPECT_EQ(SearchPrefixIndex, 2);
        EXPECT_EQ(IniValue("Settings", "SearchPrefixIndex"), "2");
        EXPECT_EQ(SearchSuffixIndex, 0);
        EXPECT_EQ(IniValue("Settings", "SearchSuffixIndex"), "0");
        // The reader gives the lists as published, now with the choices the window made: the
        // prefix's tag and name, and for suffix 0 the empty choice's tag.
        SessionListsReader lists;
        EXPECT_EQ(lists->searchPrefix.tag, "tagPrefixFrozen");
        EXPECT_EQ(lists->searchPrefix.displayName, L"Frozen");
        EXPECT_EQ(lists->searchSuffix.tag, "");
    });
}

// ---- the teleport list

void WriteFileText(const char* path, const char* text) {
    // CREATE_ALWAYS empties an existing file, and no terminating NUL is written.
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(file, text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
    CloseHandle(file);
}

// Each line of the teleport file is a name and three numbers; the list shows the names. Choosing a
// place only sets TeleportIndex, while clicking "Teleport to" raises the request flag for the
// frame driver and closes the window.
TEST_F(ConfiguratorInTheGame, TeleportToAsksTheFrameDriverForTheChosenPlaceAndCloses) {
    // The window reads the file anew when it opens.
    WriteFileText(kTeleportListPath,
                  "Port_Town, 10.00, 1.00, -20.00,\nRiver, 1.50, 2.50, 3.50,\nHill, 100.00, 0.00, 7.00,\n");
    TeleportIndex = 7;  // beyond the list: the first place is shown
    SetRelaxed(TeleportRequestFlag, false);
    bool closedByItself = false;
    WithWindow([&closedByItself](HWND form) {
        HWND combo = ListAfter(form, L"Teleport List");
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(ComboItems(combo), (std::vector<std::wstring>{L"Port_Town", L"River", L"Hill"}));
        EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0);
        EXPECT_EQ(TeleportIndex, 0);
        Choose(combo, 2);
        EXPECT_EQ(TeleportIndex, 2);
        // Choosing a place alone must not ask the game to teleport.
        EXPECT_FALSE(Relaxed(TeleportRequestFlag));
        Click(Find(form, IsPushButton, L"Teleport to"));
        // Gives the window up to 2 s to close after the click.
        for (int i = 0; i < 200 && IsWindow(form); ++i) Sleep(10);
        closedByItself = !IsWindow(form);
    });
    EXPECT_TRUE(closedByItself);
    // The request and its index are left for the game's next frame.
    EXPECT_TRUE(Relaxed(TeleportRequestFlag));
    EXPECT_EQ(TeleportIndex, 2);
    SetRelaxed(TeleportRequestFlag, false);
}

// Two windows. Without permission, all four teleport controls are disabled. With permission but an
// empty file, only "Teleport to" is disabled, and clicking it leaves the window open and raises no
// request.
TEST_F(ConfiguratorInTheGame, TheTeleportPanelIsDisabledWithoutPermissionAndTeleportToWithoutPlaces) {
    WriteFileText(kTeleportListPath, "Port_Town, 10.00, 1.00, -20.00,\n");
    Standin_SetResult("?MainPlayerCanUsePersonalTeleport@GameEngine@GAME@@", 0);
    WithWindow([](HWND form) {
        for (HWND control : {Find(form, IsLabel, L"Teleport List"),
                             ListAfter(form, L"Teleport List"), Find(form, IsPushButton, L"Teleport to"),
                             Find(form, IsPushButton, L"Save Pos.")}) {
            ASSERT_NE(control, nullptr);
            EXPECT_FALSE(IsWindowEnabled(control));
        }
    });
    // A file without a single place: nothing to teleport to, a place may still be saved.
    WriteFileText(kTeleportListPath, "\n");
    Standin_SetResult("?MainPlayerCanUsePersonalTeleport@GameEngine@GAME@@", 1);
    SetRelaxed(TeleportRequestFlag, false);
    WithWindow([](HWND form) {
        EXPECT_TRUE(ComboItems(ListAfter(form, L"Teleport List")).empty());
        HWND teleportTo = Find(form, IsPushButton, L"Teleport to");
        EXPECT_FALSE(IsWindowEnabled(teleportTo));
        EXPECT_TRUE(IsWindowEnabled(Find(form, IsPushButton, L"Save Pos.")));
        // The click on a disabled button must not close the window; the 100 ms sleep leaves time
        // for a close to show.
        Click(teleportTo);
        Sleep(100);
        EXPECT_TRUE(IsWindow(form));
    });
    EXPECT_FALSE(Relaxed(TeleportRequestFlag));
}

// The game's main thread busy when the window opens: the window opens all the same, says what waits for the game,
// and fills it in once the game has answered.
TEST_F(ConfiguratorInTheGame, ASlowGameIsSaidAndItsAnswerFilledInWhenItComes) {
    // The list is emptied under its guard, so only ServeTeleportListRequests on this thread can
    // fill it, and the test holds that back.
    WriteFileText(kTeleportListPath, "Port_Town, 10.00, 1.00, -20.00,\nRiver, 1.50, 2.50, 3.50,\n");
    {
        // The guard's scope ends before the window opens, so the lock is not held while the window
        // waits.
        TeleportListGuard guard;
        TeleportList.clear();
    }
    TeleportIndex = 1;
    Standin_SetCanvas(2560, 1440);
    // Saved so they can be restored: SetUp does not reset these globals.
    const int wasX = InfoBoxPosX, wasY = InfoBox2PosY;
    InfoBoxPosX = 2200;  // beyond the range the window opens with
    InfoBox2PosY = 1300;
    // While false, the main thread in WithWindow loops without serving, like a game busy between
    // frames.
    std::atomic<bool> serving{false};
    WithWindow(
        [&serving](HWND form) {
            const wchar_t waiting[] =
                L"Waiting for the game to answer: the teleport list and the time scale are off until it does.";
            HWND status = Find(form, IsLabel, waiting);
            ASSERT_NE(status, nullptr);
            HWND save = Find(form, IsPushButton, L"Save Pos.");
            // Controls is read anew for each Locate. The rows name no key because only the handles
            // are wanted.
            HWND speed = Locate(Controls(form), {Kind::Slider, L"Game Speed: ", 5, nullptr, nullptr, nullptr});
            HWND box1X = Locate(Controls(form), {Kind::Slider, L"InfoBox1 x: ", 0, nullptr, nullptr, nullptr});
            EXPECT_FALSE(IsWindowEnabled(save));
            EXPECT_FALSE(IsWindowEnabled(speed));
            HWND box2Y = Locate(Controls(form), {Kind::Slider, L"InfoBox2 y: ", 3, nullptr, nullptr, nullptr});
            // Before the game answers, the window uses a 1920 x 1080 range: 2200 is shown as 1920
            // and 1300 as 1080.
            EXPECT_EQ(SendMessageW(box1X, TBM_GETRANGEMAX, 0, 0), 1920);
            EXPECT_EQ(SendMessageW(box1X, TBM_GETPOS, 0, 0), 1920);
            EXPECT_EQ(SendMessageW(box2Y, TBM_GETPOS, 0, 0), 1080);
            EXPECT_TRUE(ComboItems(ListAfter(form, L"Teleport List")).empty());

            serving = true;  // the game's next frames
            // Waits up to 3 s for "Save Pos." to be enabled, the sign that the game's answers have
            // arrived.
            for (int i = 0; i < 300 && !IsWindowEnabled(save); ++i) Sleep(10);
            EXPECT_TRUE(IsWindowEnabled(save));
            EXPECT_TRUE(IsWindowEnabled(Find(form, IsPushButton, L"Teleport to")));
            EXPECT_TRUE(IsWindowEnabled(speed));
            EXPECT_EQ(SendMessageW(box1X, TBM_GETRANGEMAX, 0, 0), 2560);
            // Once answered, the range follows the 2560 x 1440 canvas and the positions come back
            // from the globals.
            EXPECT_EQ(SendMessageW(box1X, TBM_GETPOS, 0, 0), 2200);
            EXPECT_EQ(SendMessageW(box2Y, TBM_GETPOS, 0, 0), 1300);
            HWND places = ListAfter(form, L"Teleport List");
            EXPECT_EQ(ComboItems(places), (std::vector<std::wstring>{L"Port_Town", L"River"}));
            EXPECT_EQ(SendMessageW(places, CB_GETCURSEL, 0, 0), 1);
            // The status label is emptied, not removed; this waits up to 1 s for that.
            for (int i = 0; i < 100 && GetWindowTextLengthW(status) != 0; ++i) Sleep(10);
            EXPECT_EQ(GetWindowTextLengthW(status), 0);
        },
        &serving);
    // The clamped display must not have changed the globals.
    EXPECT_EQ(InfoBoxPosX, 2200);
    EXPECT_EQ(InfoBox2PosY, 1300);
    InfoBoxPosX = wasX;
    InfoBox2PosY = wasY;
    Standin_SetCanvas(1920, 1080);
}

// ---- opening and closing

TEST_F(ConfiguratorInTheGame, ExitEscapeAndTheCloseBoxEachCloseIt) {
    // Escape is posted to a check box inside a group, so the form must close when any of its
    // controls gets the key, not only the form itself.
    const std::vector<std::pair<const char*, std::function<void(HWND)>>> ways = {
        {"Exit", [](HWND form) { Click(Find(form, IsPushButton, L"Exit")); }},
        {"Escape on a box in a group",
         [](HWND form) { PostMessageW(Find(form, IsCheckBox, L"Kill Counter"), WM_KEYDOWN, VK_ESCAPE, 0); }},
        {"close box", [](HWND form) { PostMessageW(form, WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
    for (const auto& [name, way] : ways) {
        SCOPED_TRACE(name);
        std::atomic<bool> closedByItself{false};
        // The init-capture copies the function into the lambda, which the driver thread runs.
        WithWindow([&, way = way](HWND form) {
            // The game's flag is up while the window shows.
            EXPECT_TRUE(Relaxed(ConfiguratorOpenFlag));
            way(form);
            for (int i = 0; i < 200 && IsWindow(form); ++i) Sleep(10);
            closedByItself = !IsWindow(form);
        });
        EXPECT_TRUE(closedByItself);
    }
}

// While the window is open, the held option is set to 1.0 through the game's SetFloat. After
// closing it is put back and the options are saved to Settings\options.txt under the working
// folder. The window also sends a Ctrl down and a Ctrl up, caught by JournalSendInput.
TEST_F(ConfiguratorInTheGame, TheGameOptionIsHeldWhileOpenThenPutBackAndSaved) {
    Standin_SetOptionFloat(kStandinHeldOption, kStandinHeldOptionStart);
    const uint64_t from = Standin_JournalSize();
    WithWindow([from](HWND) {
        ASSERT_TRUE(WaitForCalls(from, "?SetFloat@Options@GAME@@", 1));
        EXPECT_EQ(Standin_OptionFloat(kStandinHeldOption), 1.0f);
    });
    EXPECT_EQ(Standin_OptionFloat(kStandinHeldOption), kStandinHeldOptionStart);
    char base[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, base);
    EXPECT_EQ(JournalNotes("options saved", from),
              std::vector<std::string>{std::string(base) + "\\Settings\\options.txt"});
    // Ctrl is released for the game, whether or not it is still held.
    EXPECT_EQ(JournalNotes("input", from),
              (std::vector<std::string>{"key 17 down scan 29 size 40", "key 17 up scan 29 size 40"}));
}

// The window closes on the hotkey thread between two frames; until the next frame has put the option back and
// saved it, the game must still see the window open, so that no frame runs with the option held and the flag down.
TEST_F(ConfiguratorInTheGame, ItCountsAsOpenUntilTheGameHasPutItsOptionBack) {
    // The window is opened without WithWindow, so frames are served only where this test calls for
    // them.
    Standin_SetOptionFloat(kStandinHeldOption, kStandinHeldOptionStart);
    const uint64_t from = Standin_JournalSize();
    std::thread window([] { OpenConfigurator(); });
    // The callback is served while waiting for the window, as frames would be.
    const HWND form = WaitForConfigurator(5000, [] {
        ServeGameRequests();
        ServeTeleportListRequests();
    });
    ServeGameRequests();  // the option held, if the frames above did not already
    EXPECT_EQ(Standin_OptionFloat(kStandinHeldOption), 1.0f);
    // Close only if the window was found. The join then waits for OpenConfigurator to return.
    if (form != nullptr) PostMessageW(form, WM_CLOSE, 0, 0);
    window.join();
    ASSERT_NE(form, nullptr);

    // Closed, and no frame since.
    EXPECT_TRUE(Relaxed(ConfiguratorOpenFlag));
    EXPECT_EQ(Standin_OptionFloat(kStandinHeldOption), 1.0f);
    EXPECT_TRUE(JournalNotes("options saved", from).empty());

    // One frame lowers the flag, puts the option back and saves exactly once.
    ServeGameRequests();  // the next frame
    EXPECT_FALSE(Relaxed(ConfiguratorOpenFlag));
    EXPECT_EQ(Standin_OptionFloat(kStandinHeldOption), kStandinHeldOptionStart);
    EXPECT_EQ(JournalNotes("options saved", from).size(), 1u);
}

// Two cases that must not open the window: not in playing mode, and playing under PowerOff.
// Nothing may be set in the game and no key sent.
TEST_F(ConfiguratorInTheGame, OpensOnlyWhilePlayingAndNotUnderPowerOff) {
    for (const auto& [playing, powerOff] : {std::pair{false, false}, std::pair{true, true}}) {
        SetRelaxed(PlayingModeFlag, playing);
        PowerOff = powerOff;
        const uint64_t from = Standin_JournalSize();
        // Run on a thread of its own, as the hotkey thread would, and joined right away.
        std::thread([] { OpenConfigurator(); }).join();
        ServeGameRequests();
        EXPECT_EQ(FindWindowW(nullptr, kConfiguratorTitle), nullptr);
        EXPECT_TRUE(Entries(from, kStandinGameCall, "?SetFloat@Options@GAME@@").empty());
        EXPECT_TRUE(JournalNotes("input", from).empty());
    }
    PowerOff = false;
}

// ---- size, place and background

TEST_F(ConfiguratorInTheGame, ScaledWithATallCanvasAndPlacedOnTheScreen) {
    // The client size is 960 x 768 times the scale. That gives 1920 x 1536 at a 2160 canvas and
    // 1440 x 1152 with ScaleFactor 1.5, as in ScaleFollowsATallCanvasAndStaysWithinOneToThree.
    struct Case {
        int canvasHeight;
        const char* scaleFactor;  // null: not in the file
        int width;
        int height;
    };
    const Case cases[] = {{1080, nullptr, 960, 768}, {2160, nullptr, 1920, 1536}, {1080, "1.5", 1440, 1152}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.canvasHeight);
        // A 16:9 canvas for the given height, for example 1080 × 16 / 9 = 1920.
        Standin_SetCanvas(c.canvasHeight * 16 / 9, c.canvasHeight);
        // A null value deletes the key, so the first two cases run with no ScaleFactor in the
        // file.
        WritePrivateProfileStringA("Configurator", "ScaleFactor", c.scaleFactor, kIni);
        WithWindow([&c](HWND form) {
            RECT client{};
            GetClientRect(form, &client);
            EXPECT_EQ(client.right, c.width);
            EXPECT_EQ(client.bottom, c.height);
            RECT outer{};
            GetWindowRect(form, &outer);
            const int screen = GetSystemMetrics(SM_CXSCREEN);
            // The outer window's left edge centres the client width on the screen and falls back
            // to 0 when the width does not fit.
            EXPECT_EQ(outer.left, c.width > screen ? 0 : (screen - c.width) / 2);
        });
    }
    // Removed so later tests scale from the canvas alone.
    WritePrivateProfileStringA("Configurator", "ScaleFactor", nullptr, kIni);
    Standin_SetCanvas(1920, 1080);
}

TEST_F(ConfiguratorInTheGame, TheBackgroundPictureFillsTheForm) {
    // A 2 x 2 picture of one colour, stretched over the whole form.
    CreateDirectoryA("_KelvaneData", nullptr);
    CreateDirectoryA("_KelvaneData/Configurator", nullptr);
    const unsigned char bmp[] = {
        'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,                                  // file header
        40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 16, 0, 0, 0,       // info header
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                                  //
        0x40, 0x20, 0xA0, 0x40, 0x20, 0xA0, 0, 0, 0x40, 0x20, 0xA0, 0x40, 0x20, 0xA0, 0, 0,  // BGR rows, padded
    };
    // The folder and name the window loads its background picture from.
    HANDLE file = CreateFileA("_KelvaneData/Configurator/ConfiguratorBG.BMP", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(file, bmp, sizeof bmp, &written, nullptr);
    CloseHandle(file);
    COLORREF corner = 0;
    WithWindow([&corner](HWND form) { corner = CornerColour(form); });
    // Deleted before the check, so a failing expectation does not leave the picture for later
    // tests.
    DeleteFileA("_KelvaneData/Configurator/ConfiguratorBG.BMP");
    EXPECT_EQ(corner, RGB(0xA0, 0x20, 0x40));
}

// Another handle holds the file with read sharing only, so no writer can open it. The click must
// still flip the global, note a debug string naming the key, and get a console message printed on
// the main thread.
TEST_F(ConfiguratorInTheGame, AKeyThatCannotBeWrittenIsReported) {
    WithWindow([](HWND form) {
        // Another program holds the file open and lets nobody write it.
        HANDLE held =
            CreateFileA(kIni, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        const uint64_t from = Standin_JournalSize();
        const bool before = ShowKills;
        Click(Find(form, IsCheckBox, L"Kill Counter"));
        // Released right after the click, so the window's write attempt met the held file.
        CloseHandle(held);
        EXPECT_NE(ShowKills, before);  // the game follows the box all the same
        bool reported = false;
        for (const StandinEntry& e : Entries(from, kStandinDebugString, nullptr))
            reported = reported || std::strstr(e.text, "[Settings] ShowKills") != nullptr;
        EXPECT_TRUE(reported);
        // The player reads it on the game's console, printed on the game's main thread.
        for (int i = 0; i < 200 && JournalNotes("console", from).empty(); ++i) Sleep(5);
        EXPECT_EQ(JournalNotes("console", from),
                  std::vector<std::string>{"^rKelvane: ./Kelvane.ini could not be written: [Settings] ShowKills"});
    });
}

// The file holds a NUL byte, so the window must leave every byte as it was and report the key on
// the console, while the global still flips.
TEST_F(ConfiguratorInTheGame, AFileTheProfileWriterWouldCutIsLeftAlone) {
    // A NUL byte in the player's file: the profile writer would drop everything after it.
    const char bytes[] = "[Settings]\r\nShowKills=False\r\n\0[Camera]\r\nPatchFrustumDistance=True\r\n";
    // sizeof bytes − 1 drops the literal's closing NUL and keeps the embedded one.
    const std::string before(bytes, sizeof bytes - 1);
    HANDLE file = CreateFileA(kIni, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(file, before.data(), static_cast<DWORD>(before.size()), &written, nullptr);
    CloseHandle(file);
    const uint64_t from = Standin_JournalSize();
    WithWindow([](HWND form) {
        const bool shown = ShowKills;
        Click(Find(form, IsCheckBox, L"Kill Counter"));
        EXPECT_NE(ShowKills, shown);
    });
    // The buffer is 16 bytes longer than the original, so a file that grew would read as
    // different.
    std::string after(before.size() + 16, '\0');
    file = CreateFileA(kIni, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD read = 0;
    ReadFile(file, after.data(), static_cast<DWORD>(after.size()), &read, nullptr);
    CloseHandle(file);
    after.resize(read);
    EXPECT_EQ(after, before);
    EXPECT_EQ(JournalNotes("console", from),
              std::vector<std::string>{"^rKelvane: ./Kelvane.ini could not be written: [Settings] ShowKills"});
    // Deleted so later tests do not start with the NUL-cut file.
    DeleteFileA(kIni);
}

// A settings file kept elsewhere, linked into the game folder: the window writes into the file the link names.
TEST_F(ConfiguratorInTheGame, ALinkedSettingsFileStaysLinked) {
    const std::string before = "[Settings]\r\nShowKills=True\r\n[Mine]\r\nKept=1\r\n";
    CreateDirectoryA("profiles", nullptr);
    HANDLE file =
        CreateFileA("profiles/Kelvane.ini", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(file, before.data(), static_cast<DWORD>(before.size()), &written, nullptr);
    CloseHandle(file);
    DeleteFileA(kIni);
    // CreateHardLinkA takes the new name first and the existing file second.
    ASSERT_TRUE(CreateHardLinkA(kIni, "profiles/Kelvane.ini", nullptr));
    ShowKills = true;
    WithWindow([](HWND form) { Click(Find(form, IsCheckBox, L"Kill Counter")); });
    EXPECT_FALSE(ShowKills);
    std::string after(before.size() + 16, '\0');
    file = CreateFileA("profiles/Kelvane.ini", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD read = 0;
    ReadFile(file, after.data(), static_cast<DWORD>(after.size()), &read, nullptr);
    BY_HANDLE_FILE_INFORMATION info{};
    GetFileInformationByHandle(file, &info);
    CloseHandle(file);
    after.resize(read);
    EXPECT_EQ(after, "[Settings]\r\nShowKills=False\r\n[Mine]\r\nKept=1\r\n");
    // Had the window replaced Kelvane.ini with a new file, the profiles copy would be left with
    // one link and the old text.
    EXPECT_EQ(info.nNumberOfLinks, 2u);
    DeleteFileA(kIni);
    // Removes the lock file the window may leave beside the settings file.
    DeleteFileA("Kelvane.ini.lock");
    DeleteFileA("profiles/Kelvane.ini");
    RemoveDirectoryA("profiles");
}

// Runs a shell command of the Linux side to its end, then tells whether `done` holds. Wine gives no handle to wait
// for such a process, so the command leaves a mark when it has ended; a loaded machine may take seconds to start it.
template <class Done>
bool OnLinux(std::wstring_view command, Done done) {
    // The counter gives each call a mark file name of its own within this process.
    static int count = 0;
    const std::wstring mark = L"linux_command_" + std::to_wstring(++count) + L".ended";
    std::wstring line = L"/bin/sh -c \"";
    // ": > mark" creates an empty file once the command has ended, whatever its result.
    line.append(command).append(L"; : > ").append(mark).append(L"\"");
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // CreateProcessW may write into the command line, hence the non-const buffer.
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
    // Waits up to 60 s (6000 × 10 ms) for the mark; `done` decides the result even if the mark
    // never appears.
    for (int i = 0; i < 6000 && GetFileAttributesW(mark.c_str()) == INVALID_FILE_ATTRIBUTES; ++i) Sleep(10);
    DeleteFileW(mark.c_str());
    return done();
}

// True when a new file can be made in `folder`. The probe is created only if absent and is deleted
// when its handle closes.
bool TakesNewFiles(const char* folder) {
    const std::string probe = std::string(folder) + "/probe";
    HANDLE made = CreateFileA(probe.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (made == INVALID_HANDLE_VALUE) return false;
    CloseHandle(made);
    return true;
}

// A settings file kept in a folder that takes no new files, linked into the game folder: no copy can be made beside
// it, nor a lock file, so the window writes the file in place, locked by a byte of its own.
TEST_F(ConfiguratorInTheGame, AFileInAFolderThatTakesNoNewFilesIsWrittenInPlace) {
    // The settings file sits in a folder that takes no new files and is reached through a symbolic
    // link. No copy or lock file can be made beside it, yet the click must write the file in
    // place, keep [Mine] and report nothing.
    const std::string before = "[Settings]\r\nShowKills=True\r\n[Mine]\r\nKept=1\r\n";
    CreateDirectoryA("locked", nullptr);
    WriteFileText("locked/Kelvane.ini", before.c_str());
    DeleteFileA(kIni);
    // The link is made by the Linux shell in the working folder; the test goes on only once
    // Windows sees Kelvane.ini.
    ASSERT_TRUE(OnLinux(L"ln -s locked/Kelvane.ini Kelvane.ini",
                        [] { return GetFileAttributesA(kIni) != INVALID_FILE_ATTRIBUTES; }));
    // Root may write into a folder without write permission; not into one marked immutable, which only root may mark.
    if (!OnLinux(L"chmod 555 locked; chattr +i locked 2>/dev/null",
                 [] { return !TakesNewFiles("locked"); })) {
        // Puts the folder's permissions back before skipping, so cleanup and later tests can use
        // it.
        OnLinux(L"chmod 755 locked", [] { return true; });
        GTEST_SKIP() << "no folder here can be made to refuse new files";
    }
    ShowKills = true;
    const uint64_t from = Standin_JournalSize();
    WithWindow([](HWND form) { Click(Find(form, IsCheckBox, L"Kill Counter")); });
    EXPECT_FALSE(ShowKills);
    // The folder is unlocked before its file is read and removed.
    ASSERT_TRUE(OnLinux(L"chattr -i locked 2>/dev/null; chmod 755 locked",
                        [] { return TakesNewFiles("locked"); }));
    std::string after(before.size() + 16, '\0');
    HANDLE file = CreateFileA("locked/Kelvane.ini", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD read = 0;
    ReadFile(file, after.data(), static_cast<DWORD>(after.size()), &read, nullptr);
    CloseHandle(file);
    after.resize(read);
    EXPECT_EQ(after, "[Settings]\r\nShowKills=False\r\n[Mine]\r\nKept=1\r\n");
    EXPECT_TRUE(JournalNotes("console", from).empty());
    // Wine removes the file that a symbolic link names, not the link.
    EXPECT_TRUE(OnLinux(L"rm Kelvane.ini", [] { return GetFileAttributesA(kIni) == INVALID_FILE_ATTRIBUTES; }));
    DeleteFileA("locked/Kelvane.ini");
    RemoveDirectoryA("locked");
}

// ---- pure rules

TEST(ConfiguratorRules, ScaleFollowsATallCanvasAndStaysWithinOneToThree) {
    // The cases show the rule. A configured factor other than 1 is used as it stands: 1.5 at 2160
    // stays 1.5. A configured 1 or a non-finite value follows canvas height / 1080, as 2160 gives
    // 2. The result is kept within 1 to 3, so 5 gives 3, 0.5 gives 1, and 5000 / 1080 gives 3.
    struct Case {
        float configured;
        int canvas;
        float scale;
    };
    const Case cases[] = {{1.0f, 1080, 1.0f},   {1.0f, 2160, 2.0f},  {1.0f, 1440, 1440.0f / 1080.0f},
                          {1.5f, 2160, 1.5f},   {5.0f, 1080, 3.0f},  {0.5f, 1080, 1.0f},
                          {NAN, 2160, 2.0f},    {INFINITY, 1080, 1.0f}, {1.0f, 5000, 3.0f}};
    for (const Case& c : cases)
        EXPECT_EQ(ConfiguratorScale(c.configured, c.canvas), c.scale) << c.configured << " " << c.canvas;
}

// The starting position is 50 + (speed − 1) × 100, clamped to 0 to 250, with NaN and −∞ starting
// at 50. For example, 1.15 gives 65, 0.1 gives −40 clamped to 0, and 10 gives 950 clamped to 250.
// SnapGameSpeedPosition pulls 49 and 51 to 50 and leaves 48 and 52 as they are.
TEST(ConfiguratorRules, GameSpeedSliderStartsWithinItsRange) {
    const std::pair<float, int> cases[] = {{1.0f, 50}, {0.5f, 0}, {3.0f, 250}, {1.15f, 65}, {0.1f, 0},
                                           {10.0f, 250}, {NAN, 50}, {-INFINITY, 50}};
    for (const auto& [speed, position] : cases) EXPECT_EQ(GameSpeedSliderPosition(speed), position) << speed;
    for (const auto& [moved, snapped] : {std::pair{48, 48}, std::pair{49, 50}, std::pair{51, 50}, std::pair{52, 52}})
        EXPECT_EQ(SnapGameSpeedPosition(moved), snapped);
}

// ---- the settings reference a player reads

namespace {

std::string Lower(std::string text) {
    // The cast to unsigned char keeps tolower's argument in range for bytes above 127.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A control's label as the reference quotes it: without the blanks around it and the ": " or " (" a slider's text
// goes on with.
std::string Shown(const wchar_t* label) {
    // Each wide character is narrowed by a plain cast, which keeps ASCII labels as they are.
    // Leading blanks are cut, then trailing blanks, colons and parentheses; for example, L" Time
    // Of Day (" gives "Time Of Day" and L"InfoBox1 x: " gives "InfoBox1 x".
    std::string text;
    for (const wchar_t* c = label; *c != L'\0'; ++c) text += static_cast<char>(*c);
    text = text.substr(text.find_first_not_of(' '));
    while (!text.empty() && (text.back() == ' ' || text.back() == ':' || text.back() == '(')) text.pop_back();
    return text;
}

// The label a reference cell quotes: `"Kill Counter" (InfoBox Stuff)` gives Kill Counter.
std::string Quoted(const std::string& cell) {
    const size_t open = cell.find('"');
    const size_t close = open == std::string::npos ? open : cell.find('"', open + 1);
    // A cell without a pair of quotes is returned whole.
    return close == std::string::npos ? cell : cell.substr(open + 1, close - open - 1);
}

}  // namespace

// Each control that writes a key (the tests above tie its label to its key in the window) is named in the key's row
// by its label; no other row names a control.
TEST(ConfiguratorReference, TheSettingsReferenceNamesEachKeysControlByItsLabel) {
    // KV_SETTINGS_REFERENCE names the reference file that ReadSettingsReference reads; an empty
    // result fails the test at once.
    const std::vector<ReferenceRow> reference = ReadSettingsReference(KV_SETTINGS_REFERENCE);
    ASSERT_FALSE(reference.empty()) << "cannot read " << KV_SETTINGS_REFERENCE;
    std::map<std::string, const ReferenceRow*> labelled;  // by "section key" in lower case, as the profile reads it
    // Only rows that name a control are kept. Two rows whose keys differ only in case share one
    // entry, and the later row wins.
    for (const ReferenceRow& row : reference)
        if (!row.label.empty()) labelled[Lower(row.section + " " + row.key)] = &row;
    for (const ControlRow& control : kControls) {
        if (control.key == nullptr) continue;
        SCOPED_TRACE(testing::Message() << "[" << control.section << "] " << control.key);
        // The lookup is lower case on both sides, so a reference spelling with other capitals
        // still matches.
        const auto found = labelled.find(Lower(std::string(control.section) + " " + control.key));
        if (found == labelled.end()) {
            ADD_FAILURE() << "no label in " << KV_SETTINGS_REFERENCE;
            continue;
        }
        EXPECT_EQ(Quoted(found->second->label), Shown(control.label)) << "line " << found->second->line;
        // A matched row is erased, so whatever is left after the loop names a key that no control
        // sets.
        labelled.erase(found);
    }
    for (const auto& [key, row] : labelled)
        ADD_FAILURE() << "line " << row->line << ": " << key << " is set by no control of the window";
}
