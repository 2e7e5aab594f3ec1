// Settings read: none.
#include "gameplay/seasonal_content.h"

#include <array>
#include <cstdlib>
#include <new>

#include "gameplay/placement.h"
#include "hostapi/game/item.h"
#include "hostapi/game/item_replica_info.h"
#include "hostapi/game/market_data.h"
#include "hostapi/game/market_mini_mart.h"
#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"
#include "startup/constants.h"
#include "startup/startup.h"

namespace {

// The value of GetGameMode for which SpawnSeasonalDecoration places nothing at all.
constexpr std::uint32_t kNoSeasonalGameMode = 1;
// By rand() % 5: three seasonal pumpkins, then twice the large crop pumpkin.
constexpr std::array<const char*, 5> kPumpkinRecords = {
    "records/seasons/halloween/halloween_pumpkin1.dbr", "records/seasons/halloween/halloween_pumpkin2.dbr",
    "records/seasons/halloween/halloween_pumpkin3.dbr", "records/level art/farm&village/crops_pumpkinorangelarge01.dbr",
    "records/level art/farm&village/crops_pumpkinorangelarge01.dbr"};
constexpr int kSeasonalPumpkins = 3;  // the first three rows, which get a candle
constexpr const char* kCandleRecord = "records/level art/lights/light_candles3a_a01.dbr";
constexpr const char* kEffectRecord = "records/fx/itemfx/chestsphere01_loop_fx.dbr";
constexpr const char* kSoundRecord = "records/sounds/combatshared/spak_buff_electric.dbr";
// The candle stands this far below the monster's y; the effect is then placed from that lowered
// height, so for a seasonal pumpkin with lift 1.5 it ends 1.25 above the monster.
constexpr float kCandleDrop = 0.25f;

using StockNode = GAME::ListNode<GAME::ItemReplicaInfo>;

// The stock is a circular list whose head node `data.stock` holds no item, so the walk stops on
// returning to it, and an empty stock has `next` equal to the head.
bool HasHat(const GAME::MarketData& data) noexcept {
    for (const StockNode* node = data.stock->next; node != data.stock; node = node->next)
        if (node->value.baseRecord.view() == HalloweenHatRecord) return true;
    return false;
}

// A new hat, randomized as the game randomizes new items, at the end of the stock; its node and texts are the
// game's to free.
void AppendHat(GAME::MarketData& data) noexcept {
    GAME::ItemReplicaInfo record{};
    if (!record.baseRecord.assign(HalloweenHatRecord)) return;
    GAME::Item* item = host::Item::CreateItem(record);
    if (item == nullptr) return;
    item->randomizeFlag = 0;
    host::Item::RandomizeItem(item);
    // The node comes from the game's allocator and is built in place, so the game can free it with
    // the rest of its stock.
    void* storage = hostapi::GameAllocate(sizeof(StockNode));
    if (storage == nullptr) return;
    auto* node = ::new (storage) StockNode{};
    host::Item::GetItemReplicaInfo(item, node->value);
    node->next = data.stock;
    node->prev = data.stock->prev;
    data.stock->prev->next = node;
    data.stock->prev = node;
    ++data.stockCount;
}

}  // namespace

void Hook_MarketMiniMart_Refresh(GAME::MarketMiniMart* market, const GAME::LoadTable& table, std::uint32_t seed,
                                 GAME::RandomUniform& random, std::int32_t marketType) noexcept {
    // The game's refresh runs first, so the hat is added to the stock just made and HasHat checks
    // that stock.
    host::MarketMiniMart::Refresh(market, table, seed, random, marketType);
    // A market whose data the game has not made yet has no stock to look at.
    if (!IsHalloween || market == nullptr || marketType != 0 || market->data == nullptr) return;
    GameString name;
    GAME::VirtualAt<GAME::MarketMiniMart::NameGetter>(market, GAME::MarketMiniMart::kNameSlot)(market, &name);
    GAME::MarketData& data = *market->data;
    // Both the record and the table name must match; HasHat keeps repeated refreshes from adding a
    // second hat.
    if (name.empty() || data.recordName.view() != kSeasonalMarketRecord || name.view() != kSeasonalMarketTable ||
        data.stock == nullptr || HasHat(data))
        return;
    AppendHat(data);
}

void SpawnSeasonalDecoration(GAME::Monster* monster) noexcept {
    GAME::GameEngine* gameEngine = GetGameEngine();
    if (!IsHalloween || monster == nullptr || gameEngine == nullptr ||
        host::GameEngine::GetGameMode(gameEngine) == kNoSeasonalGameMode)
        return;
    auto* entity = reinterpret_cast<GAME::Entity*>(monster);
    if (IsInEndlessDungeon(entity)) return;
    GAME::Region* region = host::Entity::GetRegion(entity);

    GAME::WorldCoords coords;
    host::Entity::GetCoords(entity, &coords);
    // Rows 3 and 4 hold the same record, so the crop pumpkin comes two times in five and each
    // seasonal one in five.
    const int kind = std::rand() % static_cast<int>(kPumpkinRecords.size());
    GAME::Object* object = CreateObjectOfRecord(kPumpkinRecords[static_cast<std::size_t>(kind)]);
    if (object == nullptr) return;
    // An object that is no decoration keeps lift 1.0, so the effect still rises one unit above the
    // monster.
    float lift = 1.0f;
    if (GAME::Actor* pumpkin = AsDecoration(object)) {
        // Lift runs 0.00 to 1.99 in steps of 0.01 and the scale 1.0 to 2.99; rand 150 gives lift
        // 1.5 and scale 2.5.
        lift = static_cast<float>(std::rand() % 200) / 100.0f;
        // Taken before the candle lowers `coords`, so the pumpkin stands at the monster's own
        // height.
        const GAME::WorldCoords turned = Turned(coords, lift);
        host::Actor::SetScale(pumpkin, 1.0f + lift);
        // Without a region neither candle nor pumpkin is placed, but the effect and sound still
        // are.
        if (region != nullptr) {
            if (kind < kSeasonalPumpkins) {
                coords.origin.y -= kCandleDrop;
                CreatePlacedEntity(coords, kCandleRecord);
            }
            AddDecoration(region, pumpkin, turned, true);
        }
    }
    coords.origin.y += lift;
    CreatePlacedEntity(coords, kEffectRecord);
    // The sound entry point may be unbound; then no sound plays.
    if (host::GetSoundPak != nullptr)
        if (GAME::SoundPak* sound = host::GetSoundPak(nullptr, kSoundRecord)) host::SoundPak::Play2D(sound, true, false);
}
