// Drops, item markers and ground labels in the game with Kelvane loaded: monsters drop items and the game creates
// them in the world through its exported entries, and its executable builds and draws the ground labels through
// the function start-up found by pattern; Kelvane's hooks lie on them as start-up laid them. Each process has its
// settings file; the expectations follow it.
#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "drops/drop_fixtures.h"
#include "drops/drops.h"
#include "e2e_support.h"
#include "frames/game_frames.h"
#include "items/items.h"
#include "kills/kills_standin.h"
#include "localization/localization.h"
#include "objects/host_objects.h"
#include "overlay/canvas.h"
#include "runtime/journal_reading.h"
#include "runtime/standin_runtime.h"

// The executable's ground-label builder (drops/exe_labels.cpp), found by pattern.
extern "C" uint64_t Standin_GroundItemLabels(void*, uint64_t, uint64_t, uint64_t);

namespace {

bool IniTrue(const char* key) {
    char value[16];
    GetPrivateProfileStringA("Settings", key, "", value, sizeof value, "./Kelvane.ini");
    return std::strcmp(value, "True") == 0;
}
bool Attached() { return !IniTrue("PowerOff"); }

const char* const kDropEntries[] = {
    "?DropIfNotBroken@Monster@GAME@@IEAAXIW4EquipLocation@2@@Z",
    "?CreateItemCopy@GameEngine@GAME@@QEAAXAEBVWorldCoords@2@IAEBVVec3@2@@Z",
    "?CreateItem@GameEngineInboundInterface@GAME@@UEAAXIAEBVWorldCoords@2@AEBVItemReplicaInfo@2@AEBV?$basic_string@"
    "DU?$char_traits@D@std@@V?$allocator@D@2@@std@@@Z",
    "?SendDropItemRandom@ControllerCharacter@GAME@@QEAAXI@Z",
};
const char* const kColourEntries[] = {
    "?GetItemClassification@Item@GAME@@UEAA?AW4ItemClassification@2@_N@Z",
    "?GetItemColor@GameEngine@GAME@@QEAA?AVColor@2@W4ItemClassification@2@@Z",
};

// Among the game's affix tags, the first prefix and the first suffix.
const char* const kPrefixTag = "tagPrefixAA002";
const char* const kSuffixTag = "tagSuffixA001";
const std::string kLegendarySound =
    "records/sounds/soundpak/spak_LegendaryDrop.dbr volume 3.00 fields 0,0,0 play 1,0";

// The first frame of play builds the affix choices: these two are the only ones with texts, so the settings'
// index 1 chooses each. The info boxes are drawn on a canvas.
class Drops : public testing::Test {
protected:
    static void SetUpTestSuite() {
        Standin_SetTagText("GenderFormat", L"%s%t");
        Standin_SetTagText(kPrefixTag, L"[ms]{^y}Fiery[fs]Fierce");
        Standin_SetTagText(kSuffixTag, L"^bof Frost");
        Standin_SetupFrames();
        Standin_SetCanvas(1280, 720);
        Standin_RunFrame(16);
    }

    // The items by classification as the info box shows them after the next rebuild, from its line
    // " {^w}C: {^w}0 {^y}M:{^w} 0 {^g}R:{^w} 0 {^b}E:{^w} 0 {^p}L:{^w} 0".
    static std::array<unsigned, 5> ItemsLine() {
        const uint64_t from = Standin_JournalSize();
        Standin_RunFrame(80);
        std::array<unsigned, 5> counts{~0u, ~0u, ~0u, ~0u, ~0u};
        for (const CanvasCall& call : Standin_CanvasCalls(from, "box")) {
            std::string plain;
            for (size_t i = 0; i < call.text.size(); ++i) {
                if (call.text.compare(i, 2, "{^") == 0 && i + 3 < call.text.size()) {
                    i += 3;
                    continue;
                }
                plain += call.text[i];
            }
            if (std::sscanf(plain.c_str(), " C: %u M: %u R: %u E: %u L: %u", &counts[0], &counts[1], &counts[2],
                            &counts[3], &counts[4]) == 5)
                break;
        }
        return counts;
    }
};

TEST(DropsHooks, TheDropEntriesCarryTheHooks) {
    for (const char* name : kDropEntries) EXPECT_TRUE(Hooked(name)) << name;
    for (const char* name : kColourEntries) EXPECT_FALSE(Hooked(name)) << name << ": no background colour is on";
    EXPECT_EQ(*reinterpret_cast<const unsigned char*>(&Standin_GroundItemLabels), 0xE9);
}

TEST_F(Drops, ALegendaryWithTheAffixesSearchedForIsAnnouncedAndHeard) {
    const StandinItem blade = NewDropItem({.className = "Weapon", .whole = 4, .base = 4,
                                           .description = L"Fiery Blade of Frost \"unique\"", .prefixTag = kPrefixTag,
                                           .suffixTag = kSuffixTag});
    const uint64_t from = Standin_JournalSize();
    Standin_DropFromMonster(blade.id);
    EXPECT_EQ(JournalNotes("cinematic", from),
              std::vector<std::string>{"{^y}Prefix & Suffix Found!|Fiery Blade of Frost |1|1.00,1.00,1.00,1.00"});
    EXPECT_EQ(SoundsPlayed(from), std::vector<std::string>{kLegendarySound});
    EXPECT_EQ(JournalNotes("console", from), std::vector<std::string>{}) << "only an item copy is traced";

    const StandinItem helm =
        NewDropItem({.whole = 1, .description = L"Fiery Helm", .prefixTag = kPrefixTag, .suffixTag = "tagSuffixA002"});
    const uint64_t next = Standin_JournalSize();
    Standin_DropFromMonster(helm.id);
    EXPECT_EQ(JournalNotes("cinematic", next),
              std::vector<std::string>{"{^y}Prefix Found!|Fiery Helm|8|1.00,1.00,1.00,1.00"});
    EXPECT_EQ(SoundsPlayed(next), std::vector<std::string>{});
}

// The item copy plays the sound and tells the client, which stays silent; a second later the per-frame driver
// has cleared the flag, and the client's message plays it again.
TEST_F(Drops, AnItemCreatedInTheWorldIsHeardOnceASecond) {
    const StandinItem blade = NewDropItem({.className = "Weapon", .whole = 4, .base = 4, .description = L"Blade"});
    uint64_t from = Standin_JournalSize();
    Standin_CreateItemCopy(blade.id);
    EXPECT_EQ(SoundsPlayed(from), std::vector<std::string>{kLegendarySound});
    EXPECT_EQ(JournalNotes("console", from),
              std::vector<std::string>{"^b-> CreateItemCopy() -> playDropSound() Blade"});
    from = Standin_JournalSize();
    Standin_CreateItemOnClient(blade.id);
    EXPECT_EQ(SoundsPlayed(from), std::vector<std::string>{});
    Standin_RunFrame(1000);
    Standin_CreateItemOnClient(blade.id);
    EXPECT_EQ(SoundsPlayed(from), std::vector<std::string>{kLegendarySound});
}

// The player drops a legendary from the inventory: the game creates it in the world, and it is heard.
TEST_F(Drops, AnItemDroppedFromTheInventoryIsCreatedInTheWorld) {
    const StandinItem blade = NewDropItem({.className = "Weapon", .whole = 4, .base = 4, .description = L"Blade"});
    Standin_PutInInventory(blade.object, true);
    const char* const copy = "?CreateItemCopy@GameEngine@GAME@@";
    const uint64_t copies = Standin_JournalCount(kStandinGameCall, copy);
    const uint64_t from = Standin_JournalSize();
    Standin_DropFromInventory(blade.id);
    EXPECT_EQ(SoundsPlayed(from), std::vector<std::string>{kLegendarySound});
    EXPECT_EQ(Standin_JournalCount(kStandinGameCall, copy), copies + 1);
}

// Drops counted by classification in the info box's items line; a visible item the player drops leaves it before
// the game creates it in the world again, and never takes a counter below 0.
TEST_F(Drops, DropsShowInTheItemsLine) {
    const std::array<unsigned, 5> before = ItemsLine();
    ASSERT_NE(before[0], ~0u) << "no items line drawn";
    for (int whole : {0, 1, 2, 3, 4, 4, 5}) Standin_DropFromMonster(NewDropItem({.whole = whole}).id);
    std::array<unsigned, 5> expected = before;
    for (int whole : {0, 1, 2, 3, 4, 4}) ++expected[static_cast<size_t>(whole)];
    EXPECT_EQ(ItemsLine(), expected);

    const StandinItem carried = NewDropItem({.whole = 3});
    Standin_PutInInventory(carried.object, true);
    Standin_DropFromInventory(carried.id);
    EXPECT_EQ(ItemsLine(), expected) << "taken off, then created in the world again";
}

// Play ends: the next session's items line counts from 0.
TEST_F(Drops, LeavingPlayZeroesTheItemsLine) {
    Standin_DropFromMonster(NewDropItem({.whole = 4}).id);
    ASSERT_GT(ItemsLine()[4], 0u);
    Standin_LeavePlay();
    Standin_SetupFrames();
    Standin_RunFrame(16);
    EXPECT_EQ(ItemsLine(), (std::array<unsigned, 5>{}));
}

// ---------------------------------------------------------------- markers

std::vector<std::wstring> Texts(const std::vector<ShownLabel>& labels) {
    std::vector<std::wstring> texts;
    for (const ShownLabel& label : labels) texts.push_back(label.text);
    return texts;
}

class Markers : public testing::Test {
protected:
    static void SetUpTestSuite() {
        Standin_SetResult("?GetMainPlayer@GameEngine@GAME@@", reinterpret_cast<uint64_t>(Standin_HostObjects()->player));
    }
    // A helm with two rare affixes on a rare base, its tooltip opening with its name.
    static StandinItem RareHelm(const wchar_t* name) {
        const StandinItem helm = NewDropItem(
            {.className = "ArmorProtective_Head", .whole = 2, .base = 2, .prefix = 2, .suffix = 2, .description = name});
        SetLines(helm.object, "Item::GetUIDisplayText", {{11, name}, {20, L"+10 Health"}});
        return helm;
    }
};
using MarkersOn = Markers;

TEST_F(Markers, ARareHelmIsMarkedInItsTooltipAndOnTheGround) {
    const StandinItem helm = RareHelm(L"Helm");
    const Tooltip tooltip = ShowTooltip(helm.object);
    ASSERT_FALSE(tooltip.empty());
    EXPECT_EQ(tooltip[0].text, Attached() ? L"[MI++]Helm" : L"Helm");

    PutInView({helm}, {1});
    const std::vector<ShownLabel> labels = ShowGroundLabels(&Standin_GroundItemLabels);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].text, Attached() ? L"[MI++]Helm" : L"Helm");
    EXPECT_FLOAT_EQ(labels[0].widths[0], standin::drops::kLabelWidths[0] + (Attached() ? 45.0f : 0.0f));
    // The settings file's colour, else the stand-in game's colour of a rare item.
    const float colour[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    const float game[4] = {0.2f, 0.5f, 0.25f, 1.0f};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(labels[0].colour[i], Attached() ? colour[i] : game[i]) << i;
}

TEST_F(Markers, GroundLabelsStandInTheOrderOfTheirSortKey) {
    const StandinItem a = NewDropItem({.description = L"A"});
    const StandinItem b = NewDropItem({.description = L"B"});
    const StandinItem c = NewDropItem({.description = L"C"});
    PutInView({a, b, c}, {30, 10, 20});
    const std::vector<std::wstring> order =
        Attached() ? std::vector<std::wstring>{L"B", L"C", L"A"} : std::vector<std::wstring>{L"A", L"B", L"C"};
    EXPECT_EQ(Texts(ShowGroundLabels(&Standin_GroundItemLabels)), order);
}

// The game asks a label's item for its classification, then the colour; in between the item is destroyed, or
// play ends.
TEST_F(MarkersOn, AColourAskedOnceTheItemIsGoneOrPlayHasEndedIsTheGames) {
    using ClassificationFn = int (*)(void* item, bool wholeItem);
    using ColorFn = float* (*)(void* gameEngine, float* result, int classification);
    const HMODULE game = GetModuleHandleW(L"game.dll");
    const auto classify = reinterpret_cast<ClassificationFn>(GetProcAddress(game, kColourEntries[0]));
    const auto colourOf = reinterpret_cast<ColorFn>(GetProcAddress(game, kColourEntries[1]));
    for (const char* name : kColourEntries) EXPECT_TRUE(Hooked(name)) << name;

    const StandinItem helm = RareHelm(L"Helm");
    float colour[4];
    colourOf(Standin_HostObjects()->gameEngine, colour, classify(helm.object, true));
    EXPECT_FLOAT_EQ(colour[0], 0.25f);
    classify(helm.object, true);
    Standin_DestroyObject(helm.object);
    colourOf(Standin_HostObjects()->gameEngine, colour, 2);
    EXPECT_FLOAT_EQ(colour[0], 0.2f);

    const StandinItem next = RareHelm(L"Helm");
    classify(next.object, true);
    Standin_LeavePlay();
    colourOf(Standin_HostObjects()->gameEngine, colour, 2);
    EXPECT_FLOAT_EQ(colour[0], 0.2f) << "play ended in between";
}

TEST_F(MarkersOn, ATooltipWithoutLinesStaysEmpty) {
    const StandinItem helm = NewDropItem({.className = "ArmorProtective_Head", .whole = 2, .base = 2});
    EXPECT_EQ(ShowTooltip(helm.object).size(), 0u);
}

}  // namespace
