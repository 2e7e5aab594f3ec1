// Kelvane's automatic pickup inside the game, with the settings file it was started with: two players, items on
// the ground around each, an effect on the main player. The game updates both players through its entry; the
// pickups and floating texts it is asked for are read from the journal.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "frames/game_frames.h"
#include "items/items.h"
#include "objects/host_objects.h"
#include "pickup/pickup.h"
#include "runtime/journal_reading.h"
#include "runtime/standin_runtime.h"
#include "standin_objects.h"
#include "teleport/teleport.h"

namespace {

uint32_t IdOf(const void* object) {
    uint32_t id;
    std::memcpy(&id, static_cast<const char*>(object) + kObjectId, sizeof id);
    return id;
}

void* GroundItem(void* region, int itemClass, const char* tag, const wchar_t* description, float x, float z) {
    uint32_t id = 0;
    void* item = Standin_NewItem("Item", "records/items/materia/compa_scrap.dbr", &id);
    Standin_SetItemClassification(item, itemClass, itemClass, 0, 0);
    Standin_SetObjectString(item, 0x408, tag);
    const StandinTextLine line{0, 0, nullptr, reinterpret_cast<const unsigned short*>(description),
                               std::wcslen(description)};
    Standin_SetItemLines(item, "Item::GetGameDescription", &line, 1);
    Standin_PlaceEntity(item, region, x, 0, z);
    return item;
}

struct World {
    void* main;
    void* other;
    uint32_t mainController;
    void* scrap;
    void* money;
    void* rare;
    void* theirs;
};

// The main player at (100, 100) with a component, money and a rare item beside it; another player at (500, 500)
// with a component beside it; the main player stunned and poisoned.
World MakeWorld() {
    static unsigned char events[64];
    void* region = Standin_NewRegion(0, 0, 0);
    World w{};
    w.main = Standin_HostObjects()->player;
    w.other = Standin_AddObject("Player", 0x23b01);
    w.mainController = Standin_ObjectIdOfClass("ControllerCharacter");
    Standin_AddObject("ControllerCharacter", 0x23b02);
    Standin_SetControllerId(w.main, w.mainController);
    Standin_SetControllerId(w.other, 0x23b02);
    Standin_PlaceEntity(w.main, region, 100, 0, 100);
    Standin_PlaceEntity(w.other, region, 500, 0, 500);
    w.scrap = GroundItem(region, 7, "tagScrap", L"^bScrap", 101, 100);
    w.money = GroundItem(region, 7, "tagMoney01", L"Iron", 100, 102);
    w.rare = GroundItem(region, 2, "tagRing", L"Ring", 99, 100);
    w.theirs = GroundItem(region, 7, "tagScrap", L"Scrap", 501, 500);

    const int32_t effects[] = {7, 42};
    Standin_SetResult("?GetDurationDamageMgr@Character@GAME@@",
                      reinterpret_cast<uint64_t>(Standin_NewDurationDamage(effects, 2)));
    Standin_SetResult("?GetMainPlayer@GameEngine@GAME@@", reinterpret_cast<uint64_t>(w.main));
    Standin_SetResult("?GetRegion@Entity@GAME@@", reinterpret_cast<uint64_t>(region));
    Standin_SetResult("?GetActionState@Character@GAME@@", 5);
    Standin_SetResult("?IsInventorySpaceAvailable@Player@GAME@@", 1);
    Standin_SetResult("?GetIsSinglePlayer@GameInfo@GAME@@", 1);
    Standin_SetResult("?Get@?$Singleton@VEventManager@GAME@@@GAME@@", reinterpret_cast<uint64_t>(events));
    Standin_SetResult("?GetFrameCount@Engine@GAME@@", 5000);
    return w;
}

// The game updates both players, 16 ms at a time, until one pickup pass is due (75 ms of the main player's).
void UpdateUntilAPass(const World& w) {
    void* players[] = {w.other, w.main};
    for (int round = 0; round < 6; ++round) Standin_UpdatePlayers(players, 2, 16);
}

std::string Taken(const World& w, const void* item) {
    return std::to_string(w.mainController) + " " + std::to_string(IdOf(item));
}

}  // namespace

TEST(AutoPickup, TheMainPlayerPicksUpAndSeesItsEffects) {
    ASSERT_TRUE(Hooked("?UpdateSelf@Player@GAME@@UEAAXH@Z"));
    const World w = MakeWorld();
    UpdateUntilAPass(w);
    EXPECT_EQ(JournalNotes("pickup"), (std::vector<std::string>{Taken(w, w.scrap), Taken(w, w.money)}));
    EXPECT_EQ(JournalNotes("floating text"),
              (std::vector<std::string>{
                  "28|1.50|records/ui/styles/text/style_special_manapotionpickup.dbr|Scrap|101.00,0.00,100.00|0,0",
                  "28|1.50|records/ui/styles/text/style_floatingtext_combatenemyblock.dbr|Stunned|100.00,0.00,100.00|0,0"}));
    EXPECT_EQ(Standin_JournalCount(kStandinGameCall, "?UpdateSelf@Player@GAME@@UEAAXH@Z"), 12u);
    EXPECT_EQ(Standin_HeapForeignFrees(), 0u);
}

TEST(AutoPickup, PickupOnly) {
    ASSERT_TRUE(Hooked("?UpdateSelf@Player@GAME@@UEAAXH@Z"));
    EXPECT_FALSE(Hooked("?GetLevelLimits@GameEngine@GAME@@QEBA_NIIAEAI00@Z"));
    const World w = MakeWorld();
    UpdateUntilAPass(w);
    EXPECT_EQ(JournalNotes("pickup"),
              (std::vector<std::string>{Taken(w, w.scrap), Taken(w, w.money), Taken(w, w.rare)}));
    // Only the pickup's own texts: the effect texts are off. The frame driver never runs, so no session has read
    // the game's texts: the rare item's is the built-in one.
    EXPECT_EQ(JournalNotes("floating text"),
              (std::vector<std::string>{
                  "28|1.50|records/ui/styles/text/style_special_manapotionpickup.dbr|Scrap|101.00,0.00,100.00|0,0",
                  "13|1.50|records/ui/styles/text/style_itemsrare.dbr|Rare Item Looted!|99.00,0.00,100.00|0,0"}));
}
