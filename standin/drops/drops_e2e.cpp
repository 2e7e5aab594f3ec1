// Drops, item markers and ground labels in the stand-in game, read from the inside. Kelvane's code is linked into
// this program (the game's modules are imported, so they are mapped before Kelvane's binders run, as in the game);
// its own hooking layer lays the drop, tooltip, label and colour replacements on the game's entries, and the
// game's own code drops items, builds tooltips and draws labels through them. Settings, search terms and the
// counters are set and read directly.
#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "drops/drop_fixtures.h"
#include "drops/drops.h"
#include "e2e_support.h"
#include "gameplay/content.h"
#include "gameplay/drops.h"
#include "gameplay/item_markers.h"
#include "hostapi/game/app_object.h"
#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"
#include "configurator/game_options.h"
#include "items/items.h"
#include "localization/localization.h"
#include "objects/host_objects.h"
#include "overlay/session_lists.h"
#include "overlay/session_setup.h"
#include "overlay/session_standin.h"
#include "potions/potions.h"
#include "runtime/journal_reading.h"
#include "startup/cross_thread_flags.h"
#include "startup/hook_table.h"
#include "startup/settings.h"
#include "test_state.h"

// Sets up the game's modules and returns the main app object, which SetUpTestSuite stores in
// MainAppObject.
extern "C" __declspec(dllimport) void* Standin_SetupGame(void* window);

// The executable's ground-label builder, as this program has it (it stands in for the executable).
extern "C" __attribute__((noipa)) uint64_t Standin_ProgramGroundItemLabels(void* builder, uint64_t, uint64_t,
                                                                          uint64_t) {
    // Forwards to the game's body of the builder. The `noipa` attribute keeps this a real entry of
    // its own, so a hook can be laid on it; EntriesCarryTheHooks checks that it is hooked.
    Standin_GameGroundItemLabels(builder);
    return 0;
}

namespace {

// Affix tags whose texts SetUpTestSuite gives the game; items carry them as prefix or suffix tags.
const char* const kFieryTag = "tagPrefixFiery";
const char* const kFrostTag = "tagSuffixFrost";
const char* const kDullTag = "tagPrefixDull";
// Sound records compared against the "sound" journal notes.
const std::string kLegendarySound = "records/sounds/soundpak/spak_LegendaryDrop.dbr";
const std::string kDoubleRareSound = "records/sounds/soundpak/spak_DoubleRareDrop.dbr";
const std::string kLevelUpSound = "records/sounds/ui/spak_playerlevelup.dbr";
// Prefixes of decorated names; the journal counts calls by these keys, and Standin_SetResult or
// Answer key canned results by them.
const char* const kDropIfNotBroken = "?DropIfNotBroken@Monster@GAME@@";
const char* const kSendDropItemRandom = "?SendDropItemRandom@ControllerCharacter@GAME@@";
const char* const kGetPlayerFormulas = "?GetPlayerFormulas@GameEngine@GAME@@";
const char* const kGetFrustum = "?GetFrustum@WorldCamera@GAME@@";
const char* const kMatchingAppearance = "?HasMatchingAppearance@ItemEquipment@GAME@@";
const char* const kTransmuteCompatible = "?IsTransmuteCompatible@Item@GAME@@";
const char* const kHasTransmute = "?HasTransmute@ItemEquipment@GAME@@";
// Full decorated names, needed for GetProcAddress on game.dll.
const char* const kGetItemClassification = "?GetItemClassification@Item@GAME@@UEAA?AW4ItemClassification@2@_N@Z";
const char* const kGetItemColor = "?GetItemColor@GameEngine@GAME@@QEAA?AVColor@2@W4ItemClassification@2@@Z";
constexpr int kHeadSlot = 1;

// The journal note a played sound leaves. Example: Played(kLegendarySound) is "<record> volume
// 3.00 fields 0,0,0 play 1,0".
std::string Played(const std::string& record, const char* fields = "0,0,0", const char* volume = "3.00") {
    return record + " volume " + volume + " fields " + fields + " play 1,0";
}
// The level-up sound's note differs only in its fields.
std::string PlayedLevelUp(const char* volume = "3.00") { return Played(kLevelUpSound, "44100,-44100,2", volume); }

std::string Notice(const char* title, const char* text, int type) {
    // Example: Notice("{^y}Prefix Found!", "Fiery Helm", 8) is "{^y}Prefix Found!|Fiery
    // Helm|8|1.00,1.00,1.00,1.00".
    return std::string(title) + "|" + text + "|" + std::to_string(type) + "|1.00,1.00,1.00,1.00";
}

std::array<uint32_t, 5> Counters() {
    std::array<uint32_t, 5> counts{};
    // Indexes 0 to 4 match the whole-item classifications 0 to 4 (see
    // DropsAreCountedByTheirClassification).
    for (size_t i = 0; i < counts.size(); ++i) counts[i] = ItemDropCounters[i];
    return counts;
}

void SetSearchTerms(AffixChoice prefix, AffixChoice suffix) {
    // Both terms go through a SessionListsWriter, the same path the settings-window thread uses in
    // the cross-thread test.
    SessionListsWriter lists;
    lists->searchPrefix = std::move(prefix);
    lists->searchSuffix = std::move(suffix);
}

// The game's answer of a yes-or-no function for one object.
void Answer(const void* object, const char* key, bool yes) { SetObjectResult(object, key, uint64_t{yes ? 1u : 0u}); }

const void* Export(const wchar_t* module, const char* name) {
    // Returns null when the module or name is not found.
    return reinterpret_cast<const void*>(GetProcAddress(GetModuleHandleW(module), name));
}
class DropsInTheGame : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // Runs once for the suite. SetUp does not repeat it, so the hooks and tag texts set here
        // stay for every test.
        MainAppObject = static_cast<GAME::AppObject*>(Standin_SetupGame(nullptr));
        // Start-up's searches find these in the game's code; the label builder is this program's.
        host::LookupObjectById = reinterpret_cast<decltype(host::LookupObjectById)>(&Standin_LookupObjectById);
        // The sound-pak lookup is game.dll's exported entry. The label builder points at this
        // program's own function, so the hooks land on it.
        host::GetSoundPak = reinterpret_cast<decltype(host::GetSoundPak)>(
            const_cast<void*>(Export(L"game.dll", "Standin_GetSoundPak")));
        host::GroundItemLabels = reinterpret_cast<decltype(host::GroundItemLabels)>(&Standin_ProgramGroundItemLabels);
        host::AddGroundItemLabel =
            reinterpret_cast<decltype(host::AddGroundItemLabel)>(&Standin_GameAddGroundItemLabel);
        // Only these two gates are set true; the others keep HookSettings' defaults.
        HookSettings gates;
        gates.BgColorDRActive = true;
        gates.NewIllusionAlert = true;
        const std::vector<HookRow> rows = HookRowsReplacing(
            HookTable(), &host::ItemEquipment::GetUIDisplayText, &host::Item::GetUIDisplayText, &host::GroundItemLabels,
            &host::GameEngine::GetItemColor, &host::Item::GetItemClassification, &host::Monster::DropIfNotBroken,
            &host::GameEngine::CreateItemCopy, &host::GameEngineInboundInterface::CreateItem,
            &host::ControllerCharacter::SendDropItemRandom, &host::GameEngine::AddItemToTransmutes);
        // Exactly one row for each of the ten entries listed; AttachHookRows returning 0 is
        // required before any test runs.
        ASSERT_EQ(rows.size(), 10u);
        ASSERT_EQ(AttachHookRows(rows, gates, 0), 0);
        // The hooks stay attached for the process, so what they lead to must not be torn down
        // between tests.
        KeepTestStateForTheProcess();  // the hooks, and what they lead to, stay for the process

        // The game's GetMainPlayer answers with the player host object.
        Standin_SetResult("?GetMainPlayer@GameEngine@GAME@@", reinterpret_cast<uint64_t>(Standin_HostObjects()->player));
        // Tag texts for the game's localiser. The "Fiery" search term is matched against the
        // item's prefix tag kFieryTag.
        Standin_SetTagText("GenderFormat", L"%s%t");  // the game's: a gender marker, then the text of a tag
        Standin_SetTagText(kFieryTag, L"[ms]{^y}Fiery[fs]Fierce");
        Standin_SetTagText(kFrostTag, L"^bof Frost");
        Standin_SetTagText(kDullTag, L"Dull");
    }

    void SetUp() override {
        // Resets every setting and cache the tests change, so each test starts from the same
        // state: counters zero, sound flags clear, both searches at index 1 on Fiery / of Frost,
        // sounds present, console open, markers and colours off, far clip 120, camera present,
        // nothing in view.
        for (auto& counter : ItemDropCounters) counter = 0;
        SetRelaxed(LegendaryDropSoundPlayed, false);
        SetRelaxed(DoubleRareDropSoundPlayed, false);
        SetRelaxed(ReignOfTerrorActive, false);
        OwnDatabaseLoaded = true;
        SearchPrefixIndex = SearchSuffixIndex = 1;
        AffixNotificationAND = false;
        DroppedLegendarySfxNotification = DroppedDoubleRareSfxNotification = true;
        UseDroppedLegendaryOldSfx = false;
        DroppedLegendarySfxVolume = 3.0f;
        SetSearchTerms({L"Fiery", kFieryTag}, {L"of Frost", kFrostTag});
        for (const std::string& record : {kLegendarySound, kDoubleRareSound, kLevelUpSound})
            Standin_SetSoundMissing(record.c_str(), false);
        ConsoleOpen(true);

        BPItems_Marker = MIPlusPlus_Marker = MIPlus_Marker = DoubleRare_Marker = NewIllusionMarker = false;
        BgColorMIPlusPlusActive = BgColorDRActive = false;
        for (ColorRGBA* colour : {&BgColorMIPlusPlus, &BgColorDR}) colour->R = colour->G = colour->B = colour->A = 0;
        PatchFrustumDistance = UseHoverlookDll = false;
        CameraFarClip = 120.0f;
        ColoredItemStats = false;
        // A null options object, until UiScale in the ground-label tests gives one.
        Standin_SetResult("?GetOptions@Engine@GAME@@", 0);
        Standin_ResetPlayer();
        Standin_SetCameraPresent(true);
        Standin_SetEntitiesInView(nullptr, 0);
        // The label markers and the remembered colour item persist across frames, so they are
        // emptied per test.
        EmptyItemLabelMarkerCache();
        ForgetRememberedColorItem();
    }
    // The heap's count of foreign frees must stay 0 after every test.
    void TearDown() override { EXPECT_EQ(Standin_HeapForeignFrees(), 0u); }

    static void ConsoleOpen(bool open) {
        // The console's open flag is a single byte at kConsoleOpen.
        static_cast<unsigned char*>(Standin_HostObjects()->console)[standin::kConsoleOpen] = open ? 1 : 0;
    }
};

TEST_F(DropsInTheGame, EntriesCarryTheHooks) {
    // Each of these game.dll entries must carry a hook. The ground-label builder is checked on
    // this program's function instead.
    for (const char* name :
         {"?DropIfNotBroken@Monster@GAME@@IEAAXIW4EquipLocation@2@@Z", "?SendDropItemRandom@ControllerCharacter@GAME@@QEAAXI@Z",
          "?CreateItemCopy@GameEngine@GAME@@QEAAXAEBVWorldCoords@2@IAEBVVec3@2@@Z", kGetItemClassification,
          kGetItemColor,
          "?CreateItem@GameEngineInboundInterface@GAME@@UEAAXIAEBVWorldCoords@2@AEBVItemReplicaInfo@2@AEBV?$basic_"
          "string@DU?$char_traits@D@std@@V?$allocator@D@2@@std@@@Z"})
        EXPECT_TRUE(Hooked(Export(L"game.dll", name))) << name;
    EXPECT_TRUE(Hooked(reinterpret_cast<const void*>(&Standin_ProgramGroundItemLabels)));
}

// ---------------------------------------------------------------- counters

TEST_F(DropsInTheGame, DropsAreCountedByTheirClassification) {
    struct Case {
        const char* what;
        const char* className;
        int whole;
        bool cannotPickUp;
        std::array<uint32_t, 5> counts;
    };
    // Classifications 0 to 4 each count in their own slot. Classification 5, classification 7, and
    // an item that cannot be picked up count nothing.
    const Case cases[] = {
        {"common", "ItemEquipment", 0, false, {1, 0, 0, 0, 0}},
        {"magic", "ItemEquipment", 1, false, {0, 1, 0, 0, 0}},
        {"rare", "ItemRelic", 2, false, {0, 0, 1, 0, 0}},
        {"epic", "ItemEquipment", 3, false, {0, 0, 0, 1, 0}},
        {"legendary", "Weapon", 4, false, {0, 0, 0, 0, 1}},
        {"a quest item's classification", "ItemEquipment", 5, false, {}},
        {"beyond the counters", "ItemEquipment", 7, false, {}},
        {"one that cannot be picked up", "ItemEquipment", 4, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Zeroed per case, because each case counts the same item twice.
        for (auto& counter : ItemDropCounters) counter = 0;
        const StandinItem item = NewDropItem({.className = c.className, .whole = c.whole});
        Answer(item.object, "?CannotPickUp@Item@GAME@@", c.cannotPickUp);
        const uint64_t drops = Standin_JournalCount(kStandinGameCall, kDropIfNotBroken);
        Standin_DropFromMonster(item.id);
        EXPECT_EQ(Counters(), c.counts);
        // The game's own DropIfNotBroken still runs exactly once per drop, as the journal shows.
        EXPECT_EQ(Standin_JournalCount(kStandinGameCall, kDropIfNotBroken), drops + 1) << "the game's drop runs";
        // Creating the item in the world counts it again, so every expected count doubles.
        Standin_CreateItemCopy(item.id);
        std::array<uint32_t, 5> twice = c.counts;
        for (uint32_t& n : twice) n *= 2;
        EXPECT_EQ(Counters(), twice) << "an item created in the world counts as well";
    }
    // An id without an object, and an object that is no item.
    for (auto& counter : ItemDropCounters) counter = 0;
    // An id with no object, and an object that is no item, both leave all counters at 0.
    Standin_DropFromMonster(0x7fff0000);
    Standin_DropFromMonster(Standin_ObjectIdOfClass("Monster"));
    EXPECT_EQ(Counters(), (std::array<uint32_t, 5>{}));
}

// The game creates an item the player drops as any other (item copy), after its own SendDropItemRandom: the
// counters take a visible item off first, never below 0.
TEST_F(DropsInTheGame, AnItemDroppedFromTheInventoryLeavesTheCountersNeverBelowZero) {
    const StandinItem carried = NewDropItem({.whole = 3});
    const StandinItem hidden = NewDropItem({.whole = 3});
    Standin_DropFromMonster(carried.id);
    Standin_DropFromMonster(carried.id);
    // After two monster drops, counter 3 is 2.
    Standin_PutInInventory(carried.object, true);
    Standin_PutInInventory(hidden.object, false);
    const uint64_t sends = Standin_JournalCount(kStandinGameCall, kSendDropItemRandom);
    // Dropping the visible item takes one off (2 to 1), then its creation in the world adds one
    // back (1 to 2).
    Standin_DropFromInventory(carried.id);
    EXPECT_EQ(Counters()[3], 2u) << "taken off, then counted again as it is created in the world";
    // The hidden item is not taken off, so its creation raises the counter from 2 to 3.
    Standin_DropFromInventory(hidden.id);
    EXPECT_EQ(Counters()[3], 3u) << "an item not visible is not taken off";
    EXPECT_EQ(Standin_JournalCount(kStandinGameCall, kSendDropItemRandom), sends + 2);

    // Counted before play began again (the counters were zeroed since): the counter stays at 0, then the item
    // created in the world counts.
    for (auto& counter : ItemDropCounters) counter = 0;
    Standin_PutInInventory(carried.object, true);
    Standin_DropFromInventory(carried.id);
    // Taking one off from 0 would go below zero, so the counter stays 0; creation then adds 1.
    EXPECT_EQ(Counters(), (std::array<uint32_t, 5>{0, 0, 0, 1, 0}));
}

// ---------------------------------------------------------------- affix notices

TEST_F(DropsInTheGame, AffixesSearchedForAreAnnounced) {
    const char* const prefixFound = "{^y}Prefix Found!";
    const char* const suffixFound = "{^y}Suffix Found!";
    const char* const bothFound = "{^y}Prefix & Suffix Found!";
    struct Case {
        const char* what;
        DropItemSpec item;
        bool both;  // AffixNotificationAND
        std::vector<std::string> notices;
    };
    // A single affix gives notice type 8, and both affixes give type 1. With AffixNotificationAND
    // set, one affix alone is not announced.
    const Case cases[] = {
        {"the prefix", {.description = L"Fiery Helm", .prefixTag = kFieryTag}, false,
         {Notice(prefixFound, "Fiery Helm", 8)}},
        {"the suffix", {.description = L"Helm of Frost", .suffixTag = kFrostTag}, false,
         {Notice(suffixFound, "Helm of Frost", 8)}},
        {"both", {.description = L"Fiery Helm of Frost", .prefixTag = kFieryTag, .suffixTag = kFrostTag}, false,
         {Notice(bothFound, "Fiery Helm of Frost", 1)}},
        {"only the prefix, both asked for", {.description = L"Fiery Helm", .prefixTag = kFieryTag}, true, {}},
        {"only the suffix, both asked for", {.description = L"Helm of Frost", .suffixTag = kFrostTag}, true, {}},
        {"both, both asked for", {.description = L"Fiery Helm of Frost", .prefixTag = kFieryTag, .suffixTag = kFrostTag},
         true, {Notice(bothFound, "Fiery Helm of Frost", 1)}},
        {"other affixes", {.description = L"Dull Helm", .prefixTag = kDullTag, .suffixTag = kDullTag}, false, {}},
        {"the description up to its first quote",
         {.description = L"Blade \"of Ash\" \"x\"", .prefixTag = kFieryTag}, false, {Notice(prefixFound, "Blade ", 8)}},
        {"no description", {.description = L"", .prefixTag = kFieryTag}, false, {}},
        {"a description that starts with its quote", {.description = L"\"Fiery\"", .prefixTag = kFieryTag}, false, {}},
        {"an item that is no equipment",
         {.className = "ItemRelic", .description = L"Fiery Relic", .prefixTag = kFieryTag}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AffixNotificationAND = c.both;
        const StandinItem item = NewDropItem(c.item);
        // Starting from the journal's current size limits the notes to this drop's.
        const uint64_t from = Standin_JournalSize();
        Standin_DropFromMonster(item.id);
        EXPECT_EQ(JournalNotes("cinematic", from), c.notices);
    }
}

TEST_F(DropsInTheGame, NoSearchWithoutAChosenTerm) {
    const StandinItem item =
        NewDropItem({.description = L"Fiery Helm of Frost", .prefixTag = kFieryTag, .suffixTag = kFrostTag});
    struct Case {
        const char* what;
        int prefixIndex;
        AffixChoice prefix;
        int suffixIndex;
        AffixChoice suffix;
    };
    // Index 0 turns a side off, and so do the "disabled" choices with empty tags, or a name that
    // is empty.
    const Case cases[] = {
        {"both indexes 0", 0, {L"Fiery", kFieryTag}, 0, {L"of Frost", kFrostTag}},
        {"the off choices", 1, {L" Prefix Search disabled!", ""}, 1, {L" Suffix Search disabled!", ""}},
        {"empty names", 1, {L"", kFieryTag}, 1, {L"", kFrostTag}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SearchPrefixIndex = c.prefixIndex;
        SearchSuffixIndex = c.suffixIndex;
        SetSearchTerms(c.prefix, c.suffix);
        const uint64_t from = Standin_JournalSize();
        Standin_DropFromMonster(item.id);
        EXPECT_EQ(JournalNotes("cinematic", from), std::vector<std::string>{});
    }
    // The prefix side off, the suffix still searched.
    SearchPrefixIndex = 0;
    SearchSuffixIndex = 1;
    SetSearchTerms({L"Fiery", kFieryTag}, {L"of Frost", kFrostTag});
    const uint64_t from = Standin_JournalSize();
    Standin_DropFromMonster(item.id);
    // With only the suffix searched, the item carrying both affixes gets the suffix notice, type
    // 8.
    EXPECT_EQ(JournalNotes("cinematic", from),
              std::vector<std::string>{Notice("{^y}Suffix Found!", "Fiery Helm of Frost", 8)});
}

// The settings window chooses new terms on its own thread while the game's thread announces drops.
TEST_F(DropsInTheGame, SearchTermsChangedOnAnotherThreadWhileDropsAreAnnounced) {
    const StandinItem item = NewDropItem({.description = L"Fiery Helm", .prefixTag = kFieryTag});
    std::atomic<bool> stop{false};
    std::atomic<int> changes{0};
    // The window thread alternates the prefix between a short "Fiery" term and 64-character terms,
    // and keeps the suffix at 48 characters, so terms change while drops are announced.
    std::thread window([&] {
        for (int i = 0; !stop.load(); ++i) {
            // Long texts live on the heap, so a term changed under a reader would free what it reads.
            SetSearchTerms(i % 2 ? AffixChoice{L"Fiery", kFieryTag}
                                 : AffixChoice{std::wstring(64, L'x'), std::string(64, 't')},
                           {std::wstring(48, L'y'), std::string(48, 's')});
            changes.fetch_add(1);
        }
    });
    const uint64_t from = Standin_JournalSize();
    constexpr int kDrops = 400;
    for (int i = 0; i < kDrops; ++i) Standin_DropFromMonster(item.id);
    stop = true;
    window.join();
    const std::vector<std::string> notices = JournalNotes("cinematic", from);
    // A drop may or may not be announced, depending on the term at that instant, but any notice
    // made must be the exact prefix notice.
    for (const std::string& notice : notices) EXPECT_EQ(notice, Notice("{^y}Prefix Found!", "Fiery Helm", 8));
    // At most one notice for each drop.
    EXPECT_LE(notices.size(), static_cast<size_t>(kDrops));
    EXPECT_GT(changes.load(), 0);
    // Counting does not depend on the terms: all 400 drops count as common, the DropItemSpec's
    // default classification 0.
    EXPECT_EQ(Counters()[0], static_cast<uint32_t>(kDrops));
}

// ---------------------------------------------------------------- sounds

TEST_F(DropsInTheGame, LegendaryAndDoubleRareDropsPlayTheirSound) {
    const DropItemSpec legendary{.whole = 4, .base = 4};
    // A double rare here is a rare item (whole 2) on a magic base with both affixes rare.
    const DropItemSpec doubleRare{.whole = 2, .base = 1, .prefix = 2, .suffix = 2};
    struct Case {
        const char* what;
        DropItemSpec item;
        std::vector<std::string> sounds;
        bool ownDatabase = true;
        bool oldSound = false;
        bool reignOfTerror = false;
        const char* missing = nullptr;
        const char* missingToo = nullptr;
        bool legendaryOn = true;
        bool doubleRareOn = true;
    };
    // The old sound, or a missing record, falls back to the level-up sound; with both records
    // missing nothing plays. Without the own database a legendary falls back to level-up while a
    // double rare plays nothing. Reign of terror, or the setting turned off, silences the sound.
    // An epic with two rare affixes, or a rare with one rare affix, plays nothing.
    const Case cases[] = {
        {"legendary", legendary, {Played(kLegendarySound)}},
        {"legendary, the old sound", legendary, {PlayedLevelUp()}, true, true},
        {"legendary, no own database", legendary, {PlayedLevelUp()}, false},
        {"legendary, its record missing", legendary, {PlayedLevelUp()}, true, false, false, "LegendaryDrop"},
        {"legendary, no sound at all", legendary, {}, true, false, false, "LegendaryDrop", "playerlevelup"},
        {"legendary under the mod that silences it", legendary, {}, true, false, true},
        {"legendary, its setting off", legendary, {}, true, false, false, nullptr, nullptr, false},
        {"double rare", doubleRare, {Played(kDoubleRareSound)}},
        {"double rare on a rare base", {.whole = 2, .base = 2, .prefix = 2, .suffix = 2}, {Played(kDoubleRareSound)}},
        {"double rare, the old sound", doubleRare, {PlayedLevelUp()}, true, true},
        {"double rare, no own database", doubleRare, {}, false},
        {"double rare, its record missing", doubleRare, {PlayedLevelUp()}, true, false, false, "DoubleRareDrop"},
        {"double rare, its setting off", doubleRare, {}, true, false, false, nullptr, nullptr, true, false},
        {"rare with one rare affix", {.whole = 2, .base = 1, .prefix = 2, .suffix = 1}, {}},
        {"epic with two rare affixes", {.whole = 3, .base = 3, .prefix = 2, .suffix = 2}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OwnDatabaseLoaded = c.ownDatabase;
        UseDroppedLegendaryOldSfx = c.oldSound;
        SetRelaxed(ReignOfTerrorActive, c.reignOfTerror);
        DroppedLegendarySfxNotification = c.legendaryOn;
        DroppedDoubleRareSfxNotification = c.doubleRareOn;
        // A record is marked missing when either case's substring occurs in its name; all others
        // are made present again.
        for (const std::string& record : {kLegendarySound, kDoubleRareSound, kLevelUpSound})
            Standin_SetSoundMissing(record.c_str(), (c.missing && record.find(c.missing) != std::string::npos) ||
                                                        (c.missingToo && record.find(c.missingToo) != std::string::npos));
        const StandinItem item = NewDropItem(c.item);
        const uint64_t from = Standin_JournalSize();
        Standin_DropFromMonster(item.id);
        EXPECT_EQ(SoundsPlayed(from), c.sounds);
    }
    // The volume is the setting's.
    OwnDatabaseLoaded = true;
    UseDroppedLegendaryOldSfx = false;
    SetRelaxed(ReignOfTerrorActive, false);
    DroppedLegendarySfxNotification = true;
    for (const std::string& record : {kLegendarySound, kDoubleRareSound, kLevelUpSound})
        Standin_SetSoundMissing(record.c_str(), false);
    // The volume appears in the note with two decimals: 5.5 gives "5.50".
    DroppedLegendarySfxVolume = 5.5f;
    const uint64_t from = Standin_JournalSize();
    Standin_DropFromMonster(NewDropItem(legendary).id);
    EXPECT_EQ(SoundsPlayed(from), std::vector<std::string>{Played(kLegendarySound, "0,0,0", "5.50")});
}

// The game creates an item (item copy) and then tells its client (create item): one sound for both. A later
// message of the client plays again once the per-frame driver has cleared the flags.
TEST_F(DropsInTheGame, AnItemCreatedInTheWorldSoundsOnce) {
    struct Case {
        const char* what;
        DropItemSpec item;
        std::string sound;
        bool oldSound;
        std::atomic<bool>* flag;
    };
    // Each case names the flag that stops the client's message from playing the sound a second
    // time.
    const Case cases[] = {
        {"legendary", {.whole = 4, .base = 4}, Played(kLegendarySound), false, &LegendaryDropSoundPlayed},
        {"legendary, the old sound", {.whole = 4, .base = 4}, PlayedLevelUp(), true, &LegendaryDropSoundPlayed},
        {"double rare", {.whole = 2, .base = 1, .prefix = 2, .suffix = 2}, Played(kDoubleRareSound), false,
         &DoubleRareDropSoundPlayed},
        {"double rare, the old sound", {.whole = 2, .base = 1, .prefix = 2, .suffix = 2}, PlayedLevelUp(), true,
         &DoubleRareDropSoundPlayed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseDroppedLegendaryOldSfx = c.oldSound;
        const StandinItem item = NewDropItem(c.item);
        uint64_t from = Standin_JournalSize();
        Standin_CreateItemCopy(item.id);
        EXPECT_EQ(SoundsPlayed(from), std::vector<std::string>{c.sound});
        from = Standin_JournalSize();
        // The client's message right after the copy stays silent, because the flag is still set.
        Standin_CreateItemOnClient(item.id);
        EXPECT_EQ(SoundsPlayed(from), std::vector<std::string>{});
        // Once the flag is cleared, the same message plays again.
        SetRelaxed(*c.flag, false);  // as the per-frame driver does every second
        from = Standin_JournalSize();
        Standin_CreateItemOnClient(item.id);
        EXPECT_EQ(SoundsPlayed(from), std::vector<std::string>{c.sound});
    }
    // The client's message alone: for equipment in the world only, as its settings say.
    const StandinItem relic = NewDropItem({.className = "ItemRelic", .whole = 4, .base = 4});
    uint64_t from = Standin_JournalSize();
    Standin_CreateItemOnClient(relic.id);
    EXPECT_EQ(SoundsPlayed(from), std::vector<std::string>{});
    // With the legendary setting off, the message stays silent even with its flag clear.
    DroppedLegendarySfxNotification = false;
    SetRelaxed(LegendaryDropSoundPlayed, false);
    from = Standin_JournalSize();
    Standin_CreateItemOnClient(NewDropItem({.whole = 4, .base = 4}).id);
    EXPECT_EQ(SoundsPlayed(from), std::vector<std::string>{});
}

// A legendary item created in the world leaves a line on the open console, its description in UTF-8.
TEST_F(DropsInTheGame, ALegendaryItemCopyIsTracedOnTheOpenConsole) {
    const std::string trace = "^b-> CreateItemCopy() -> playDropSound() ";
    struct Case {
        const char* what;
        const wchar_t* description;
        bool monster;  // dropped by a monster, not created as a copy
        bool open;
        std::vector<std::string> lines;
    };
    // The line carries the description up to its first quote, encoded as UTF-8. A lone surrogate
    // becomes the replacement character rather than being dropped.
    const Case cases[] = {
        {"a copy", L"Blade of Ash \"x\"", false, true, {trace + "Blade of Ash "}},
        {"letters beyond ASCII", L"\u00c9p\u00e9e \u4e00", false, true, {trace + "\xc3\x89p\xc3\xa9" "e \xe4\xb8\x80"}},
        {"a lone surrogate", L"Blade \xd800!", false, true, {trace + "Blade \xef\xbf\xbd!"}},
        {"the console closed", L"Blade", false, false, {}},
        {"a monster's drop", L"Blade", true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConsoleOpen(c.open);
        const StandinItem item = NewDropItem({.whole = 4, .base = 4, .description = c.description});
        const uint64_t from = Standin_JournalSize();
        // Only an item created as a copy leaves a console line; a monster's drop does not, even
        // with the console open.
        if (c.monster)
            Standin_DropFromMonster(item.id);
        else
            Standin_CreateItemCopy(item.id);
        EXPECT_EQ(JournalNotes("console", from), c.lines);
    }
}

// ---------------------------------------------------------------- tooltip markers

class MarkersInTheGame : public DropsInTheGame {
protected:
    // An item whose tooltip opens with `name` (line class 11 unless given).
    static StandinItem Item(DropItemSpec spec, const wchar_t* name = L"Name", int nameClass = 11) {
        const StandinItem item = NewDropItem(spec);
        // The tooltip has a name line of class `nameClass` followed by a stat line of class 20.
        SetLines(item.object, "Item::GetUIDisplayText", {{nameClass, name}, {20, L"+10 Health"}});
        return item;
    }
    static std::wstring NameLine(const StandinItem& item) {
        const Tooltip lines = ShowTooltip(item.object);
        // "(no lines)" keeps an empty tooltip from comparing equal to an empty name.
        return lines.empty() ? L"(no lines)" : lines[0].text;
    }
    // A blueprint the main player knows, which makes items of `record`.
    static void KnowBlueprintOf(const char* record) {
        const StandinItem blueprint = NewItem("ItemArtifactFormula", "records/items/crafting/blueprints/bp.dbr");
        Standin_SetObjectString(blueprint.object, 0xe70, "records/items/other.dbr");
        Standin_SetObjectString(blueprint.object, 0xea8, record);
        // The first formula's id names no object, so the walk has to pass over ids that resolve to
        // nothing and still find bp.dbr.
        const StandinFormula known[] = {{"records/items/crafting/blueprints/a.dbr", 0x7ffffff0},  // not an object
                                        {"records/items/crafting/blueprints/bp.dbr", blueprint.id}};
        Standin_SetPlayerFormulas(known, std::size(known));
    }
    // The item's look may be collected and is not: transmutable, no transmute, no illusion of its slot matches.
    static void MayCollect(const StandinItem& item) {
        // The look can be collected because the item is transmutable, has no transmute, and no
        // collected illusion of its slot matches its appearance.
        Answer(item.object, kTransmuteCompatible, true);
        Answer(item.object, kHasTransmute, false);
        Answer(item.object, kMatchingAppearance, false);
    }
};

TEST_F(MarkersInTheGame, TooltipNamesCarryTheMarkersOfTheirSettings) {
    const char* const craftable = "records/items/gear/craftable_head.dbr";
    KnowBlueprintOf(craftable);
    const DropItemSpec rareBase{.className = "ArmorProtective_Head", .whole = 2, .base = 2, .prefix = 2, .suffix = 2};
    struct Case {
        const char* what;
        DropItemSpec item;
        const char* markers;  // settings on: B(lueprint) P(MI++) p(MI+) D(double rare) N(new illusion)
        const wchar_t* name;
        bool mayCollect = false;
    };
    // Markers stack in a fixed order: "*" (new look), then one bracket, then "!" (blueprint). MI++
    // takes the place of MI+ and DR when it applies. Classification 8 is marked and 5 is not, and
    // an item whose class is "Item" is not marked. The default ItemEquipment class has no slot, so
    // it gets no look marker.
    const Case cases[] = {
        {"a rare base with two rare affixes", rareBase, "PpD", L"[MI++]Name"},
        {"the same with MI+ only", rareBase, "p", L"[MI+]Name"},
        {"the same with the double-rare marker only", rareBase, "D", L"[DR]Name"},
        {"a rare base with one rare affix", {.whole = 2, .base = 2, .prefix = 2, .suffix = 1}, "PpD", L"[MI+]Name"},
        {"a magic base with two rare affixes", {.whole = 2, .base = 1, .prefix = 2, .suffix = 2}, "PpD", L"[DR]Name"},
        {"an epic with two rare affixes", {.whole = 3, .base = 3, .prefix = 2, .suffix = 2}, "PpD", L"Name"},
        {"a known blueprint's item", {.record = craftable}, "B", L"!Name"},
        {"another item", {}, "B", L"Name"},
        {"a look not collected", {.className = "ArmorProtective_Head"}, "N", L"*Name", true},
        {"a look not collectable: no slot", {}, "N", L"Name", true},
        {"all of them, in their order",
         {.className = "ArmorProtective_Head", .record = craftable, .whole = 2, .base = 2, .prefix = 2, .suffix = 2},
         "BPpDN", L"*[MI++]!Name", true},
        {"every setting off", {.record = craftable, .whole = 2, .base = 2, .prefix = 2, .suffix = 2}, "", L"Name"},
        {"a set item's classification", {.whole = 8, .base = 2, .prefix = 2, .suffix = 2}, "P", L"[MI++]Name"},
        {"a classification without markers", {.whole = 5, .base = 2, .prefix = 2, .suffix = 2}, "P", L"Name"},
        {"an item that is no equipment", {.className = "Item", .whole = 2, .base = 2, .prefix = 2, .suffix = 2}, "P",
         L"Name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string on = c.markers;
        // Each letter in `markers` turns on one setting; letters that are absent turn theirs off.
        BPItems_Marker = on.find('B') != std::string::npos;
        MIPlusPlus_Marker = on.find('P') != std::string::npos;
        MIPlus_Marker = on.find('p') != std::string::npos;
        DoubleRare_Marker = on.find('D') != std::string::npos;
        NewIllusionMarker = on.find('N') != std::string::npos;
        const StandinItem item = Item(c.item);
        if (c.mayCollect) MayCollect(item);
        EXPECT_EQ(NameLine(item), c.name);
    }
}

TEST_F(MarkersInTheGame, ALookIsNewUnlessItsSlotHoldsItsRecordOrAppearance) {
    NewIllusionMarker = true;
    const char* const record = "records/items/gear/head_a.dbr";
    const StandinItem item = Item({.className = "ArmorProtective_Head", .record = record});
    MayCollect(item);
    struct Case {
        const char* what;
        std::vector<StandinIllusion> collected;
        bool matchingAppearance;
        bool compatible;
        bool transmuted;
        const wchar_t* name;
    };
    // Only an illusion of the same slot with the item's record, or a matching appearance, counts
    // as collected. An item that is not transmutable, or already transmuted, gets no look marker
    // either.
    const Case cases[] = {
        {"nothing collected", {}, false, true, false, L"*Name"},
        {"other slots only", {{5, record}, {9, record}}, false, true, false, L"*Name"},
        {"other looks of its slot", {{kHeadSlot, "records/items/gear/head_b.dbr"}}, false, true, false, L"*Name"},
        {"its record", {{kHeadSlot, "records/items/gear/head_b.dbr"}, {kHeadSlot, record}}, false, true, false,
         L"Name"},
        {"its appearance", {{kHeadSlot, "records/items/gear/head_b.dbr"}}, true, true, false, L"Name"},
        {"not transmutable", {}, false, false, false, L"Name"},
        {"transmuted already", {}, false, true, true, L"Name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The collected illusions are replaced for each case, not added to.
        Standin_SetIllusions(c.collected.data(), c.collected.size());
        Answer(item.object, kMatchingAppearance, c.matchingAppearance);
        Answer(item.object, kTransmuteCompatible, c.compatible);
        Answer(item.object, kHasTransmute, c.transmuted);
        EXPECT_EQ(NameLine(item), c.name);
    }
}

TEST_F(MarkersInTheGame, TooltipsWithoutANameLineForMarkersAreLeftAlone) {
    BPItems_Marker = MIPlusPlus_Marker = MIPlus_Marker = DoubleRare_Marker = NewIllusionMarker = true;
    const DropItemSpec rare{.whole = 2, .base = 2, .prefix = 2, .suffix = 2};
    // A first line of class 12 and an empty first line are left unmarked.
    EXPECT_EQ(NameLine(Item(rare, L"Set Name", 12)), L"Set Name") << "a first line of class 12";
    EXPECT_EQ(NameLine(Item(rare, L"")), L"") << "an empty first line";
    const StandinItem bare = NewDropItem(rare);  // its builders give no line at all
    const uint64_t live = Standin_HeapLiveBlocks();
    EXPECT_EQ(ShowTooltip(bare.object).size(), 0u);
    // A tooltip with no lines at all adds none, and leaves no block allocated on the heap.
    EXPECT_EQ(Standin_HeapLiveBlocks(), live);
}

// With the stat colours on, the equipment's builder rebuilds the name and adds the markers; the item's builder,
// which runs inside it, leaves them to it.
TEST_F(MarkersInTheGame, MarkersAreAddedOnceWhenTheEquipmentBuilderColoursTheTooltip) {
    MIPlusPlus_Marker = true;
    // In both modes, the sword (a weapon) and the plain item carry exactly one MI++ marker.
    for (bool colored : {false, true}) {
        SCOPED_TRACE(colored ? "stat colours" : "plain");
        ColoredItemStats = colored;
        const StandinItem item = Item({.whole = 2, .base = 2, .prefix = 2, .suffix = 2});
        EXPECT_EQ(NameLine(item), L"[MI++]Name");
        const StandinItem weapon = Item({.className = "WeaponMelee_Sword", .whole = 2, .base = 2, .prefix = 2,
                                         .suffix = 2});
        EXPECT_EQ(NameLine(weapon), L"[MI++]Name");
    }
}

// ---------------------------------------------------------------- ground labels

class GroundLabelsInTheGame : public MarkersInTheGame {
protected:
    // Each frame runs this program's builder, the one SetUpTestSuite routed the hooks to.
    static std::vector<ShownLabel> Frame() { return ShowGroundLabels(&Standin_ProgramGroundItemLabels); }
    static std::vector<std::wstring> Texts(const std::vector<ShownLabel>& labels) {
        std::vector<std::wstring> texts;
        for (const ShownLabel& label : labels) texts.push_back(label.text);
        return texts;
    }
    // The game's option 11, the interface's scale.
    static void UiScale(float scale) {
        // Static so the options stay valid after return, since GetOptions keeps answering with
        // this address. Option 11 is set on it.
        static unsigned char options[64];
        Standin_SetResult("?GetOptions@Engine@GAME@@", reinterpret_cast<uint64_t>(options));
        Standin_SetOptionFloat(11, scale);
    }
};

TEST_F(GroundLabelsInTheGame, LabelsFollowTheSortKeyOfTheirEntities) {
    const StandinItem a = NewDropItem({.description = L"A"});
    const StandinItem b = NewDropItem({.description = L"B"});
    const StandinItem c = NewDropItem({.description = L"C"});
    // Sort keys 30, 10 and 20 order the labels B (10), C (20), A (30).
    PutInView({a, b, c}, {30, 10, 20});
    const std::vector<ShownLabel> labels = Frame();
    EXPECT_EQ(Texts(labels), (std::vector<std::wstring>{L"B", L"C", L"A"}));
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[0].itemId, b.id);
    EXPECT_EQ(labels[0].widths[0], standin::drops::kLabelWidths[0]) << "no marker, no widening";
}

TEST_F(GroundLabelsInTheGame, TheViewReachesAsFarAsTheCameraToolAllows) {
    struct Case {
        bool patch;
        bool hoverlook;
        float farClip;
        double distance;
    };
    // With both the patch and the tool on, the distance is the far clip kept within 60 to 250: 300
    // gives 250, 40 gives 60, 100 gives 100. With either off, the distance is 60.
    const Case cases[] = {{true, true, 300.0f, 250.0}, {true, true, 40.0f, 60.0}, {true, true, 100.0f, 100.0},
                          {true, true, 250.0f, 250.0}, {false, true, 100.0f, 60.0}, {true, false, 100.0f, 60.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.patch) + std::to_string(c.hoverlook) + " " + std::to_string(c.farClip));
        PatchFrustumDistance = c.patch;
        UseHoverlookDll = c.hoverlook;
        CameraFarClip = c.farClip;
        EXPECT_EQ(GroundLabelFarDistance(), static_cast<float>(c.distance));
        Frame();
        const std::vector<StandinEntry> frusta = JournalCalls(kGetFrustum);
        ASSERT_FALSE(frusta.empty());
        // The journal's most recent GetFrustum call carries the distance as its value at index 1,
        // and the camera as `self`.
        EXPECT_EQ(JournalDouble(frusta.back(), 1), c.distance);
        EXPECT_EQ(frusta.back().self, Standin_Camera());
    }
    Standin_SetCameraPresent(false);
    PutInView({NewDropItem({})}, {1});
    // Without a camera, nothing counts as in view, so no label is drawn.
    EXPECT_EQ(Frame().size(), 0u) << "no camera, nothing in view";
}

TEST_F(GroundLabelsInTheGame, MarkersStandInFrontOfTheNameAndWidenTheLabel) {
    BPItems_Marker = MIPlus_Marker = NewIllusionMarker = true;
    UiScale(0.5f);
    const char* const craftable = "records/items/gear/craftable_head.dbr";
    KnowBlueprintOf(craftable);
    const StandinItem marked = NewDropItem({.className = "ArmorProtective_Head", .record = craftable, .whole = 2,
                                            .base = 2, .prefix = 2, .suffix = 1, .description = L"Name"});
    MayCollect(marked);
    const StandinItem mine = NewDropItem({.whole = 2, .base = 2, .prefix = 2, .description = L"Mine"});
    Standin_SetItemOwner(mine.object, Standin_ObjectIdOfClass("Player"));
    const StandinItem theirs =
        NewDropItem({.record = craftable, .whole = 2, .base = 2, .prefix = 2, .description = L"Theirs"});
    Standin_SetItemOwner(theirs.object, 0x5151);
    const StandinItem relic = NewDropItem({.className = "ItemRelic", .whole = 2, .base = 2, .prefix = 2,
                                           .description = L"Relic"});
    PutInView({marked, mine, theirs, relic}, {1, 2, 3, 4});
    const std::vector<ShownLabel> labels = Frame();
    // "Theirs" has a known blueprint record and a rare prefix, but it is owned by another player,
    // so it gets no marker; the relic is no equipment and gets none either.
    EXPECT_EQ(Texts(labels), (std::vector<std::wstring>{L"*![MI+]Name", L"[MI+]Mine", L"Theirs", L"Relic"}));
    ASSERT_EQ(labels.size(), 4u);
    const float s = 1.5f;  // the interface scale plus one
    for (int i = 0; i < 3; ++i) {
        // With UI scale 0.5 the factor is 1.5. "*![MI+]" adds 1.5 × (37.5 + 7.5 + 7.5) = 78.75, so
        // the first width goes from 100 to 178.75. "[MI+]" alone adds 56.25.
        EXPECT_FLOAT_EQ(labels[0].widths[i], standin::drops::kLabelWidths[i] + s * (37.5f + 7.5f + 7.5f));
        EXPECT_FLOAT_EQ(labels[1].widths[i], standin::drops::kLabelWidths[i] + s * 37.5f);
        EXPECT_FLOAT_EQ(labels[2].widths[i], standin::drops::kLabelWidths[i]);
    }
    // The next frame reads the same from what the labels learnt (and owned by another player, "Theirs" taught
    // nothing), and leaves the game's heap as it found it.
    const uint64_t live = Standin_HeapLiveBlocks();
    EXPECT_EQ(Texts(Frame()), Texts(labels));
    // The second frame leaves the same number of live blocks as before it, so the label texts are
    // freed.
    EXPECT_EQ(Standin_HeapLiveBlocks(), live);

    const StandinItem bracketOnly = NewDropItem({.whole = 2, .base = 2, .prefix = 2, .description = L"X"});
    PutInView({bracketOnly}, {1});
    BPItems_Marker = NewIllusionMarker = false;
    MIPlus_Marker = false;
    MIPlusPlus_Marker = true;
    // With a rare prefix but no suffix, MI++ does not apply, so no marker is shown.
    EXPECT_EQ(Texts(Frame()), std::vector<std::wstring>{L"X"}) << "MI++ needs both affixes rare";
}

// What the labels learnt of an item is kept while it stays in view: the blueprints are walked once. Nothing in view,
// or a look that joins the player's collection, and they learn again.
TEST_F(GroundLabelsInTheGame, WhatTheLabelsLearntIsKeptUntilNothingIsInViewOrANewLook) {
    BPItems_Marker = true;
    const char* const craftable = "records/items/gear/craftable.dbr";
    KnowBlueprintOf(craftable);
    const StandinItem item = NewDropItem({.record = craftable, .description = L"Name"});
    PutInView({item}, {1});
    const uint64_t walks = Standin_JournalCount(kStandinGameCall, kGetPlayerFormulas);
    // Three frames with the item in view walk the blueprints once.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Texts(Frame()), std::vector<std::wstring>{L"!Name"});
    EXPECT_EQ(Standin_JournalCount(kStandinGameCall, kGetPlayerFormulas), walks + 1);

    Standin_SetEntitiesInView(nullptr, 0);
    EXPECT_EQ(Frame().size(), 0u);
    PutInView({item}, {1});
    EXPECT_EQ(Texts(Frame()), std::vector<std::wstring>{L"!Name"});
    // An emptied view drops what was learnt, so the next frame walks the blueprints again.
    EXPECT_EQ(Standin_JournalCount(kStandinGameCall, kGetPlayerFormulas), walks + 2) << "emptied with no label";

    // The game collects looks through its own function; only a look it did not have yet counts.
    const bool firstFrame = Relaxed(SessionFirstFrameFlag);
    SetRelaxed(SessionFirstFrameFlag, false);  // a session under way
    const StandinItem helm = NewDropItem({.record = "records/items/gear/new_look.dbr", .description = L"New Look"});
    // A newly collected look triggers one new walk.
    ASSERT_TRUE(Standin_CollectLook(helm.object));
    Frame();
    EXPECT_EQ(Standin_JournalCount(kStandinGameCall, kGetPlayerFormulas), walks + 3) << "a new look";
    // Collecting the same look again returns false and triggers no walk.
    ASSERT_FALSE(Standin_CollectLook(helm.object));
    Frame();
    EXPECT_EQ(Standin_JournalCount(kStandinGameCall, kGetPlayerFormulas), walks + 3) << "a look collected before";
    SetRelaxed(SessionFirstFrameFlag, firstFrame);
}

// A marker switched on or off in the settings window shows or goes at the next frame, whatever the labels learnt.
TEST_F(GroundLabelsInTheGame, MarkersFollowTheirSettingsFromFrameToFrame) {
    const char* const craftable = "records/items/gear/craftable_head.dbr";
    KnowBlueprintOf(craftable);
    const StandinItem item = NewDropItem({.className = "ArmorProtective_Head", .record = craftable,
                                          .description = L"Name"});
    MayCollect(item);
    PutInView({item}, {1});
    NewIllusionMarker = true;
    // With only the look marker on, the label reads "*Name".
    EXPECT_EQ(Texts(Frame()), std::vector<std::wstring>{L"*Name"});
    BPItems_Marker = true;  // its entry came from the look alone
    // Turning the blueprint marker on shows "!" at the next frame, even though the entry was
    // learnt from the look alone.
    EXPECT_EQ(Texts(Frame()), std::vector<std::wstring>{L"*!Name"});
    NewIllusionMarker = false;
    EXPECT_EQ(Texts(Frame()), std::vector<std::wstring>{L"!Name"});
    BPItems_Marker = false;
    MIPlus_Marker = true;
    // MI+ on alone shows nothing, because the item has no affixes.
    EXPECT_EQ(Texts(Frame()), std::vector<std::wstring>{L"Name"});
}

// Labels the game left from a pass before are not marked again.
TEST_F(GroundLabelsInTheGame, OnlyThisPassesLabelsAreMarked) {
    MIPlus_Marker = true;
    PutInView({NewDropItem({.whole = 2, .base = 2, .prefix = 2, .description = L"Name"})}, {1});
    // Calling the builder directly leaves its labels in the builder. Frame's pass then adds its
    // own, and each label is marked exactly once: two "[MI+]Name", not one "[MI+][MI+]Name".
    Standin_ProgramGroundItemLabels(Standin_LabelBuilder(), 0, 0, 0);
    EXPECT_EQ(Texts(Frame()), (std::vector<std::wstring>{L"[MI+]Name", L"[MI+]Name"}));
}

// ---------------------------------------------------------------- background colours

TEST_F(GroundLabelsInTheGame, DoubleRareAndRareBasedLabelsTakeTheirBackgroundColour) {
    // The game's own colours for classifications 2 and 3 are what a label keeps when no background
    // colour applies.
    const float gameRare[4] = {0.2f, 0.5f, 0.25f, 1.0f};  // the stand-in game's colour of classification 2
    const float gameEpic[4] = {0.3f, 0.5f, 0.25f, 1.0f};
    const float mipp[4] = {0.9f, 0.8f, 0.7f, 0.6f};
    const float dr[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    struct Case {
        const char* what;
        DropItemSpec item;
        bool mippOn;
        bool drOn;
        const float* colour;
    };
    // A rare base with two rare affixes takes the MI++ colour. A magic or common base with two
    // rare affixes takes the DR colour, even under an epic whole item. With the matching colour
    // off, or with one rare affix, an epic base, or no equipment, the game's colour stays.
    const Case cases[] = {
        {"rare base, two rare affixes", {.whole = 2, .base = 2, .prefix = 2, .suffix = 2}, true, true, mipp},
        {"magic base, two rare affixes", {.whole = 2, .base = 1, .prefix = 2, .suffix = 2}, true, true, dr},
        {"an epic with two rare affixes and a common base", {.whole = 3, .base = 0, .prefix = 2, .suffix = 2}, true,
         true, dr},
        {"the double rare, its colour off", {.whole = 2, .base = 1, .prefix = 2, .suffix = 2}, true, false, gameRare},
        {"rare base, the MI++ colour off", {.whole = 2, .base = 2, .prefix = 2, .suffix = 2}, false, true, gameRare},
        {"one rare affix", {.whole = 2, .base = 2, .prefix = 2, .suffix = 1}, true, true, gameRare},
        {"an epic base", {.whole = 3, .base = 3, .prefix = 2, .suffix = 2}, true, true, gameEpic},
        {"no equipment", {.className = "ItemRelic", .whole = 2, .base = 1, .prefix = 2, .suffix = 2}, true, true,
         gameRare},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BgColorMIPlusPlusActive = c.mippOn;
        BgColorDRActive = c.drOn;
        // Comma expressions set each channel in turn.
        BgColorMIPlusPlus.R = mipp[0], BgColorMIPlusPlus.G = mipp[1], BgColorMIPlusPlus.B = mipp[2];
        BgColorMIPlusPlus.A = mipp[3];
        BgColorDR.R = dr[0], BgColorDR.G = dr[1], BgColorDR.B = dr[2], BgColorDR.A = dr[3];
        PutInView({NewDropItem(c.item)}, {1});
        const std::vector<ShownLabel> labels = Frame();
        ASSERT_EQ(labels.size(), 1u);
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(labels[0].colour[i], c.colour[i]) << i;
    }
}

// The game asks the classification of an item, then the colour; only the colour asked right after the
// classification is the item's. The item may be gone in between.
TEST_F(GroundLabelsInTheGame, TheColourIsThatOfTheItemAskedForJustBefore) {
    BgColorMIPlusPlusActive = true;
    BgColorMIPlusPlus.R = 0.9f, BgColorMIPlusPlus.G = 0.9f, BgColorMIPlusPlus.B = 0.9f, BgColorMIPlusPlus.A = 0.9f;
    using ClassificationFn = int (*)(void* item, bool wholeItem);
    using ColorFn = float* (*)(void* gameEngine, float* result, int classification);
    // Both entries are called directly as exported, so their hooks run exactly as they do when the
    // game calls them.
    const auto classify = reinterpret_cast<ClassificationFn>(const_cast<void*>(Export(L"game.dll", kGetItemClassification)));
    const auto colourOf = reinterpret_cast<ColorFn>(const_cast<void*>(Export(L"game.dll", kGetItemColor)));
    void* gameEngine = Standin_HostObjects()->gameEngine;
    const StandinItem item = NewDropItem({.whole = 2, .base = 2, .prefix = 2, .suffix = 2});

    float colour[4];
    // A colour asked right after the item's classification is the item's, the MI++ colour 0.9. A
    // second ask without a classification before it gets the game's 0.2.
    EXPECT_EQ(colourOf(gameEngine, colour, classify(item.object, true)), colour);
    EXPECT_FLOAT_EQ(colour[0], 0.9f);
    EXPECT_EQ(colourOf(gameEngine, colour, 2), colour);
    EXPECT_FLOAT_EQ(colour[0], 0.2f) << "a second colour without a classification before it is the game's";

    classify(item.object, true);
    // The item is destroyed between the classification and the colour, so the game's colour is
    // returned.
    Standin_DestroyObject(item.object);
    colourOf(gameEngine, colour, 2);
    EXPECT_FLOAT_EQ(colour[0], 0.2f) << "the item is gone: the game's colour";

    const StandinItem next = NewDropItem({.whole = 2, .base = 2, .prefix = 2, .suffix = 2});
    classify(next.object, true);
    // Forgetting the remembered item between the two calls also gives the game's colour.
    ForgetRememberedColorItem();  // play ended in between
    colourOf(gameEngine, colour, 2);
    EXPECT_FLOAT_EQ(colour[0], 0.2f);
}

}  // namespace
