// Kelvane's automatic pickup and effect texts in the stand-in game, read from the inside: Kelvane's code is linked
// into this program and its hooking layer lays the player-update replacement on the game's entry; the game updates
// its players through it, with items on the ground around them, and the pickups and floating texts the game is
// asked for are read from the journal.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "gameplay/auto_pickup.h"
#include "hostapi/game/app_object.h"
#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"
#include "items/items.h"
#include "objects/host_objects.h"
#include "overlay/name_tables.h"
#include "overlay/session_standin.h"
#include "pickup/pickup.h"
#include "runtime/journal_reading.h"
#include "runtime/standin_runtime.h"
#include "startup/constants.h"
#include "startup/cross_thread_flags.h"
#include "startup/hook_table.h"
#include "standin_objects.h"
#include "startup/settings.h"
#include "teleport/teleport.h"
#include "test_state.h"

// The game's set-up is imported; its result is used as the game's main application object.
extern "C" __declspec(dllimport) void* Standin_SetupGame(void* window);

namespace {

constexpr const char* kPotionStyle = "records/ui/styles/text/style_special_manapotionpickup.dbr";
constexpr const char* kBlueprintStyle = "records/ui/styles/text/style_itemsblueprint.dbr";
constexpr const char* kRareStyle = "records/ui/styles/text/style_itemsrare.dbr";
constexpr const char* kEffectStyle = "records/ui/styles/text/style_floatingtext_combatenemyblock.dbr";
constexpr const char* kBleedingStyle = "records/ui/styles/text/style_floatingtext_combatplayercritical.dbr";
constexpr const char* kUpdateSelf = "?UpdateSelf@Player@GAME@@UEAAXH@Z";
constexpr const char* kInSphere = "?GetEntitiesInSphere@World@GAME@@";
constexpr float kPlayerX = 100, kPlayerZ = 100;

// The double's bit pattern is passed whole as the 64-bit result, so the game-side float getters
// are answered with an exact value.
void SetFloat(const char* key, double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    Standin_SetResult(key, bits);
}

void SetPointer(const char* key, const void* p) { Standin_SetResult(key, reinterpret_cast<uint64_t>(p)); }

// A byte copy rather than a cast, so the id is read from any object address without relying on its
// alignment.
uint32_t IdOf(const void* object) {
    uint32_t id;
    std::memcpy(&id, static_cast<const char*>(object) + kObjectId, sizeof id);
    return id;
}

// Each note is "controllerId itemId", as Standin_PickupItem writes it; see Taken.
std::vector<std::string> Pickups() { return JournalNotes("pickup"); }
// Each note is the line Standin_NoteEvent builds; see Text for the expected form.
std::vector<std::string> Texts() { return JournalNotes("floating text"); }

// An item on the ground `distance` east of the player.
struct Ground {
    const char* className = "Item";
    const char* record = "records/items/materia/compa_scrap.dbr";
    int itemClass = 7;
    float distance = 2;
    const char* tag = "tagScrap";
    const wchar_t* description = L"^bScrap";
    // When set, the item's owner is the player's id.
    bool dropped = false;
};

class PickupInTheGame : public testing::Test {
protected:
    static void SetUpTestSuite() {
        MainAppObject = static_cast<GAME::AppObject*>(Standin_SetupGame(nullptr));
        host::LookupObjectById = reinterpret_cast<decltype(host::LookupObjectById)>(&Standin_LookupObjectById);
        // The player update of the feature hooks (its row under AutoPickupOnly does not attach here).
        ASSERT_EQ(AttachHookRows(HookRowsReplacing(HookTable(), &host::Player::UpdateSelf), HookSettings{}, 0), 0);
        KeepTestStateForTheProcess();  // the hooks, and what they lead to, stay for the process
        // A single region for the whole suite: every player and item is placed in it, so distances
        // between them are measured within one region.
        region_ = Standin_NewRegion(0, 0, 0);
    }

    // Besides the fixture's own call before each test, the table-driven tests call this again for
    // every case, so each case starts with an empty journal, an empty world and the default
    // switches and game answers.
    void SetUp() override {
        Standin_JournalClear();
        Standin_ClearWorld();
        AutoPickup = true;
        AutoPickupRareItems = AutoPickupBP = AutoPickupLore = AutoPickupOnly = false;
        AutoPickupRadius = 8.0f;
        PotionConstitutionMin = 75.0f;
        HideFloatingCombatAttr = true;
        HidePoisonBleeding = HideFumble = true;
        CombatAttrFloatingScale = 1.25f;
        SetRelaxed(ReignOfTerrorActive, false);
        InfoBoxTexts[kTextRareItemLooted] = L"Rare Item Looted!";

        // The player stands at (100, 0, 100); items are placed relative to that point.
        player_ = Standin_HostObjects()->player;
        Standin_PlaceEntity(player_, region_, kPlayerX, 0, kPlayerZ);
        controllerId_ = Standin_ObjectIdOfClass("ControllerCharacter");
        Standin_SetControllerId(player_, controllerId_);
        SetPointer("?GetMainPlayer@GameEngine@GAME@@", player_);
        SetPointer("?GetRegion@Entity@GAME@@", region_);
        // The game's timer answers 16, the same step Pass passes to the update.
        Standin_SetResult("?GetElapsedTime@Timer@GAME@@", 16);
        Standin_SetResult("?GetActionState@Character@GAME@@", 5);
        Standin_SetResult("?IsInventorySpaceAvailable@Player@GAME@@", 1);
        Standin_SetResult("?CanItemBeAutoEquipped@Player@GAME@@", 0);
        Standin_SetResult("?GetIsSinglePlayer@GameInfo@GAME@@", 1);
        Standin_ResetPlayer();
        Standin_SetResult("?CannotPickUpMultiple@Item@GAME@@", 0);
        Standin_SetResult("?GetVisiblePlayer@Item@GAME@@", 0);
        SetPointer("?GetCharacterBio@Character@GAME@@", bio_);
        SetFloat("?GetCurrentConstitution@CharacterBio@GAME@@", 50);
        SetFloat("?GetConstitutionLimit@CharacterBio@GAME@@", 100);
        SetPointer("?Get@?$Singleton@VEventManager@GAME@@@GAME@@", events_);
        SetPointer("?GetDurationDamageMgr@Character@GAME@@", nullptr);
        // frame_ is static and moves 100000 frames on with each set-up, so every test starts far
        // past any frame an earlier test or case set; the once-per-interval limits then see a
        // fresh clock.
        frame_ += 100000;
        Standin_SetResult("?GetFrameCount@Engine@GAME@@", frame_);
    }

    // Item class, tag at 0x408, a single description line and, if dropped, the player as owner;
    // then placed on the player's line. Example: distance 2 puts it at x 102, the x the expected
    // texts carry.
    void* Place(const Ground& g) {
        uint32_t id = 0;
        void* item = Standin_NewItem(g.className, g.record, &id);
        EXPECT_NE(item, nullptr);
        Standin_SetItemClassification(item, g.itemClass, g.itemClass, 0, 0);
        Standin_SetObjectString(item, 0x408, g.tag);
        const StandinTextLine line{0, 0, nullptr, reinterpret_cast<const unsigned short*>(g.description),
                                   std::wcslen(g.description)};
        Standin_SetItemLines(item, "Item::GetGameDescription", &line, 1);
        if (g.dropped) Standin_SetItemOwner(item, IdOf(player_));
        Standin_PlaceEntity(item, region_, kPlayerX + g.distance, 0, kPlayerZ);
        return item;
    }

    // One update of the main player in which the pickup pass is due.
    void Pass() {
        PickupCountdown = 0;
        Standin_UpdatePlayers(&player_, 1, 16);
    }

    // The form of a pickup note: the player's controller id, a space, then the item's id.
    std::string Taken(const void* item) const { return std::to_string(controllerId_) + " " + std::to_string(IdOf(item)); }

    // Mirrors Standin_NoteEvent's format with y 0, z at the player's z, and both trailing event
    // fields 0.
    static std::string Text(int kind, float scale, const char* style, const char* text, float x) {
        char line[512];
        std::snprintf(line, sizeof line, "%d|%.2f|%s|%s|%.2f,%.2f,%.2f|0,0", kind, static_cast<double>(scale), style,
                      text, static_cast<double>(x), 0.0, static_cast<double>(kPlayerZ));
        return line;
    }

    static inline void* region_ = nullptr;
    void* player_ = nullptr;
    uint32_t controllerId_ = 0;
    // These are the addresses the game answers for the character bio and the event manager
    // singleton; they are zeroed and 16-byte aligned.
    alignas(16) unsigned char bio_[64] = {};
    alignas(16) unsigned char events_[64] = {};
    static inline uint64_t frame_ = 0;
};

// Each case sets its switches and game answers over a fresh set-up, places a single item and runs
// one pass, then compares the pickup notes and floating texts exactly.
TEST_F(PickupInTheGame, ItemsAreTakenByTheirClassAndTheSettings) {
    struct Switches {
        bool rare = false, blueprints = false, lore = false, autoPickup = true, reignOfTerror = false;
        uint64_t actionState = 5, room = 1, equips = 0;
    };
    struct Case {
        const char* what;
        Ground item;
        bool taken;
        std::string text;  // the floating text, if any
        Switches with = {};
    };
    // The description "^bScrap" is expected as the text "Scrap", kind 28, scale 1.5, in the potion
    // style, at x 102.
    const std::string scrap = Text(28, 1.5f, kPotionStyle, "Scrap", 102);
    // The engine's sphere search keeps an item at exactly the radius (distance <= radius), so the
    // item at 8 going untaken rests on the feature's own distance check.
    const Case cases[] = {
        {"a component", {}, true, scrap},
        {"money", {.tag = "tagMoney01"}, true, ""},
        {"bonus money", {.tag = "tagBonusMoney"}, true, ""},
        {"class 8", {.itemClass = 8}, true, ""},
        {"class 8 without its switch", {.itemClass = 8}, false, "", {.lore = true, .autoPickup = false}},
        {"class 9", {.itemClass = 9}, true, ""},
        {"class 9 in Reign of Terror", {.itemClass = 9}, false, "", {.reignOfTerror = true}},
        {"class 10", {.itemClass = 10}, false, ""},
        {"a blueprint", {.itemClass = 11, .description = L"^yBlueprint"}, true,
         Text(28, 1.5f, kBlueprintStyle, "Blueprint", 102), {.blueprints = true}},
        {"a blueprint without its switch", {.itemClass = 11}, false, ""},
        {"lore", {.itemClass = 13, .description = L"Lore"}, true, Text(28, 1.5f, kBlueprintStyle, "Lore", 102),
         {.lore = true}},
        {"lore without its switch", {.itemClass = 13}, false, ""},
        {"a locker", {.itemClass = 12, .tag = "tagLocker"}, true, ""},
        {"class 12", {.itemClass = 12, .description = L"^"}, true, Text(28, 1.5f, kPotionStyle, "^", 102)},
        {"a rare item", {.itemClass = 2}, true, Text(13, 1.5f, kRareStyle, "Rare Item Looted!", 102), {.rare = true}},
        {"a rare item without its switch", {.itemClass = 2}, false, ""},
        {"a common item", {.itemClass = 0}, false, ""},
        {"a legendary item", {.itemClass = 4}, false, ""},
        {"an enchantment of any class", {.className = "ItemEnchantment", .itemClass = 0}, true, scrap},
        {"one the player dropped", {.dropped = true}, false, ""},
        {"just inside the radius", {.distance = 7.99f}, true, Text(28, 1.5f, kPotionStyle, "Scrap", 107.99f)},
        {"at the radius", {.distance = 8}, false, ""},
        {"beyond the radius", {.distance = 9}, false, ""},
        {"a potion", {.record = "records/items/misc/potions/potion_health01.dbr", .itemClass = 6}, true, ""},
        {"a potion the player dropped",
         {.record = "records/items/misc/potions/potion_health01.dbr", .itemClass = 6, .dropped = true},
         false,
         ""},
        {"no room", {}, false, "", {.room = 0}},
        {"no room but it can be worn", {}, true, scrap, {.room = 0, .equips = 1}},
        {"while doing something else", {}, false, "", {.actionState = 7}},
        {"in action state 20", {}, true, scrap, {.actionState = 20}},
    };
    // The switches are applied after SetUp, so they replace its defaults for this case only.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        AutoPickupRareItems = c.with.rare;
        AutoPickupBP = c.with.blueprints;
        AutoPickupLore = c.with.lore;
        AutoPickup = c.with.autoPickup;
        SetRelaxed(ReignOfTerrorActive, c.with.reignOfTerror);
        Standin_SetResult("?GetActionState@Character@GAME@@", c.with.actionState);
        Standin_SetResult("?IsInventorySpaceAvailable@Player@GAME@@", c.with.room);
        Standin_SetResult("?CanItemBeAutoEquipped@Player@GAME@@", c.with.equips);
        void* item = Place(c.item);
        Pass();
        EXPECT_EQ(Pickups(), c.taken ? std::vector<std::string>{Taken(item)} : std::vector<std::string>{});
        EXPECT_EQ(Texts(), c.text.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.text});
        // The countdown is back at 75 after every pass, whether or not anything was taken.
        EXPECT_EQ(PickupCountdown, 75);
    }
}

// With a limit of 100, a current constitution of 75 takes a constitution potion and 75.1 does not.
// The cases also show the record matched by its start, dropped potions and other action states
// still taken, a zero limit never, and no floating text in any case.
TEST_F(PickupInTheGame, ConstitutionPotionsWhileConstitutionIsLow) {
    struct Case {
        const char* what;
        double current, limit;
        const char* record;
        bool dropped;
        uint64_t actionState;
        bool taken;
    };
    const char* potion = "records/items/misc/potions/potion_constitution";
    // The potion path has no ".dbr"; the longer record with "02.dbr" is still taken.
    const Case cases[] = {
        {"at the limit", 75, 100, potion, false, 5, true},
        {"above it", 75.1, 100, potion, false, 5, false},
        {"a longer record", 10, 100, "records/items/misc/potions/potion_constitution02.dbr", false, 5, true},
        {"one the player dropped", 10, 100, potion, true, 5, true},
        {"whatever the player does", 10, 100, potion, false, 7, true},
        {"without a constitution limit", 0, 0, potion, false, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        SetFloat("?GetCurrentConstitution@CharacterBio@GAME@@", c.current);
        SetFloat("?GetConstitutionLimit@CharacterBio@GAME@@", c.limit);
        Standin_SetResult("?GetActionState@Character@GAME@@", c.actionState);
        void* item = Place({.record = c.record, .itemClass = 6, .dropped = c.dropped});
        Pass();
        EXPECT_EQ(Pickups(), c.taken ? std::vector<std::string>{Taken(item)} : std::vector<std::string>{});
        EXPECT_TRUE(Texts().empty());
    }
}

// The player already holds this unique ring and the game says it can't be picked up twice. In
// single-player a copy visible to everyone or to this player is hidden and left; one visible to
// another player is neither hidden nor taken; in multiplayer it is taken.
TEST_F(PickupInTheGame, ASecondUniqueItemIsHiddenInSinglePlayer) {
    enum Visible { kToAll, kToThePlayer, kToAnother };
    struct Case {
        const char* what;
        uint64_t single;
        Visible visible;
        bool hidden, taken;
    };
    const Case cases[] = {
        {"visible to all", 1, kToAll, true, false},
        {"visible to the player", 1, kToThePlayer, true, false},
        {"visible to another player", 1, kToAnother, false, false},
        {"in multiplayer", 0, kToAll, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Standin_AddPlayerItem("records/items/gearrelic/unique_ring.dbr");
        Standin_SetResult("?CannotPickUpMultiple@Item@GAME@@", 1);
        Standin_SetResult("?GetIsSinglePlayer@GameInfo@GAME@@", c.single);
        // Indexed by the Visible value: 0, the player's id, or another id.
        const uint64_t visibleTo[] = {0, IdOf(player_), 0x777};
        Standin_SetResult("?GetVisiblePlayer@Item@GAME@@", visibleTo[c.visible]);
        void* item = Place({.record = "records/items/gearrelic/unique_ring.dbr"});
        Pass();
        EXPECT_EQ(JournalNotes("visibility"),
                  c.hidden ? std::vector<std::string>{std::to_string(IdOf(item)) + " hidden"}
                           : std::vector<std::string>{});
        EXPECT_EQ(Pickups(), c.taken ? std::vector<std::string>{Taken(item)} : std::vector<std::string>{});
    }
}

// No room with an item in reach: the full-inventory sound is counted per pass and the item is
// never taken.
TEST_F(PickupInTheGame, AFullInventorySoundsOncePerThreeSeconds) {
    Standin_SetResult("?IsInventorySpaceAvailable@Player@GAME@@", 0);
    Place({});
    // The difference in journalled sound calls across a single pass at the given frame.
    const auto soundsAt = [&](uint64_t frame) {
        Standin_SetResult("?GetFrameCount@Engine@GAME@@", frame);
        const uint64_t before = Standin_JournalCount(kStandinGameCall, "?PlayInventoryFullSound@Player@GAME@@");
        Pass();
        return Standin_JournalCount(kStandinGameCall, "?PlayInventoryFullSound@Player@GAME@@") - before;
    };
    // Counting from the last sound, 180 frames later is still silent and 181 plays again; 300 is
    // 119 after 181 and silent, 362 is 181 after 181 and plays.
    soundsAt(frame_);  // from here on the clock is known, whatever came before
    // 60 frames a second: three seconds are 180 frames.
    EXPECT_EQ(soundsAt(frame_ + 180), 0u);
    EXPECT_EQ(soundsAt(frame_ + 181), 1u);
    EXPECT_EQ(soundsAt(frame_ + 300), 0u);
    EXPECT_EQ(soundsAt(frame_ + 362), 1u);
    EXPECT_TRUE(Pickups().empty());
}

TEST_F(PickupInTheGame, EffectTextsAreFilteredAndShownOncePerSecond) {
    // Given unsorted; Standin_NewDurationDamage sorts them, so texts come out in key order 7, 15,
    // 42. 26 is left out while HideFumble is set, and 99 has no name set here.
    const int32_t active[] = {99, 42, 26, 15, 7};
    SetPointer("?GetDurationDamageMgr@Character@GAME@@", Standin_NewDurationDamage(active, 5));
    CombatAttributeTypePlainNames[7] = L"^rPoisoned";
    CombatAttributeTypePlainNames[15] = L"Bleeding";
    CombatAttributeTypePlainNames[26] = L"Melee Fumble";
    CombatAttributeTypePlainNames[42] = L"^sStunned";
    HideFloatingCombatAttr = false;
    HidePoisonBleeding = false;
    const auto shownAt = [&](uint64_t frame) {
        Standin_SetResult("?GetFrameCount@Engine@GAME@@", frame);
        const uint64_t from = Standin_JournalSize();
        Pass();
        return JournalNotes("floating text", from);
    };
    // Poisoned is kind 21 with "^r" absent; Bleeding uses the critical style; "^sStunned" keeps
    // its prefix.
    const std::vector<std::string> all = {Text(21, 1.25f, kEffectStyle, "Poisoned", kPlayerX),
                                          Text(28, 1.25f, kBleedingStyle, "Bleeding", kPlayerX),
                                          Text(28, 1.25f, kEffectStyle, "^sStunned", kPlayerX)};
    EXPECT_EQ(shownAt(frame_), all);
    // 40 and 60 frames later show nothing; 61 frames later shows all again.
    EXPECT_TRUE(shownAt(frame_ + 40).empty());
    EXPECT_TRUE(shownAt(frame_ + 60).empty());
    EXPECT_EQ(shownAt(frame_ + 61), all);

    // Between passes nothing is shown.
    const uint64_t from = Standin_JournalSize();
    Standin_SetResult("?GetFrameCount@Engine@GAME@@", frame_ + 500);
    // Without zeroing the countdown this 16 ms update is not a pass, so no texts are produced.
    Standin_UpdatePlayers(&player_, 1, 16);
    EXPECT_TRUE(JournalNotes("floating text", from).empty());

    // Poison and bleeding are now hidden and fumble shown, giving 26 and 42 in key order.
    HidePoisonBleeding = true;
    HideFumble = false;
    EXPECT_EQ(shownAt(frame_ + 1000), (std::vector<std::string>{Text(28, 1.25f, kEffectStyle, "Melee Fumble", kPlayerX),
                                                                Text(28, 1.25f, kEffectStyle, "^sStunned", kPlayerX)}));
    // Either switch alone suppresses every effect text.
    HideFloatingCombatAttr = true;
    EXPECT_TRUE(shownAt(frame_ + 2000).empty());
    HideFloatingCombatAttr = false;
    AutoPickupOnly = true;
    EXPECT_TRUE(shownAt(frame_ + 3000).empty());
}

// With AutoPickup off the pass makes no sphere search and takes nothing, yet it still resets the
// countdown to 75 and shows the effect text.
TEST_F(PickupInTheGame, WithEveryPickupSwitchOffThePassStillKeepsItsPace) {
    AutoPickup = false;
    HideFloatingCombatAttr = false;
    const int32_t stunned[] = {42};
    SetPointer("?GetDurationDamageMgr@Character@GAME@@", Standin_NewDurationDamage(stunned, 1));
    Place({});
    Pass();
    EXPECT_TRUE(Pickups().empty());
    EXPECT_EQ(PickupCountdown, 75);
    EXPECT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Standin_JournalCount(kStandinGameCall, kInSphere), 0u);
}

// The game updates every player in the world; only the main player's updates pace the pass, and only the main
// player picks up.
TEST_F(PickupInTheGame, TwoPlayers) {
    void* other = Standin_AddObject("Player", 0x23a01);
    void* otherController = Standin_AddObject("ControllerCharacter", 0x23a02);
    ASSERT_NE(other, nullptr);
    ASSERT_NE(otherController, nullptr);
    Standin_SetControllerId(other, 0x23a02);
    // The other player stands far from the main player at (500, 0, 500); its item one unit away is
    // outside the main player's radius.
    Standin_PlaceEntity(other, region_, 500, 0, 500);
    void* mine = Place({});
    uint32_t id = 0;
    void* theirs = Standin_NewItem("Item", "records/items/materia/compa_scrap.dbr", &id);
    Standin_SetItemClassification(theirs, 7, 7, 0, 0);
    Standin_PlaceEntity(theirs, region_, 501, 0, 500);

    // Starting at 75 rather than 0, so the first update is not a pass and the count comes from
    // pacing alone.
    PickupCountdown = 75;
    void* players[] = {other, player_};
    for (int round = 0; round < 12; ++round) Standin_UpdatePlayers(players, 2, 16);
    // Both players go through UpdateSelf on each round: 12 rounds of 2.
    EXPECT_EQ(Standin_JournalCount(kStandinGameCall, kUpdateSelf), 24u);
    // 75 ms in steps of 16: a pass at the sixth and the twelfth update of the main player.
    EXPECT_EQ(Standin_JournalCount(kStandinGameCall, kInSphere), 2u);
    EXPECT_EQ(Pickups(), std::vector<std::string>{Taken(mine)});
    EXPECT_EQ(PickupCountdown, 75);
}

}  // namespace
