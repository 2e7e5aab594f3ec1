// Settings read: PotionMaxStackSize, LootBeam, DoubleRareDropsModifier, MaxLevel200, MaxLevel200EasyMode.
#include "gameplay/loot_rules.h"

#include <cstdint>
#include <limits>
#include <string_view>

#include "gameplay/content.h"
#include "hostapi/game/item.h"
#include "hostapi/game/level_record.h"
#include "hostapi/game/load_table.h"
#include "hostapi/game/loot_randomizer.h"
#include "hostapi/game/npc_merchant.h"
#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"
#include "startup/settings.h"

// Wraps the game's loot, item and merchant functions. Each hook calls the game's own function
// through host:: and, depending on settings, changes an argument before the call or a loaded value
// or the result after it. Potion stacks take PotionMaxStackSize. The sparkle hook and the
// sparkle-name hook share DoubleRareSparkle: the first raises it for an item whose prefix and
// suffix are both rare, and the second spends it on the next rare beam, which turns green.
// Double-rare roll weights are scaled on load, and the two level-cap modes raise level caps, lift
// the parentLevel loot variable, pin loot levels and swap merchant markets.
RelaxedAtomic<bool> DoubleRareSparkle{false};

namespace {

// Matched as prefixes in Hook_Item_GetMaxStackSize, so any record whose path begins with one of
// these gets the larger stack; the static_assert pins both lengths at 40 characters.
constexpr std::string_view kHealthPotion = "records/items/misc/potions/potion_health";
constexpr std::string_view kEnergyPotion = "records/items/misc/potions/potion_energy";
static_assert(kHealthPotion.size() == 40 && kEnergyPotion.size() == 40);

// The game's own beam names for legendary and rare items are compared whole against what the game
// returns; the purple and green records replace them only on an exact match.
constexpr std::string_view kLegendaryBeam = "records/fx/itemfx/lootsparkle04_fx.dbr";
constexpr std::string_view kPurpleBeam = "records/fx/itemfx/lootsparkle04_purple_fx.dbr";
constexpr std::string_view kRareBeam = "records/fx/itemfx/lootsparkle02_fx.dbr";
constexpr std::string_view kGreenBeam = "records/fx/itemfx/lootsparkle02_green_fx.dbr";

constexpr GAME::ItemClassification kRare{2};
constexpr GAME::ItemClassification kLegendary{4};

// Used by Hook_ReadMaxLevel both as the fallback for the table's maxLevel and as the second level
// cap.
constexpr std::int32_t kCappedLevel = 200;
// With a player above level 100, parentLevel is held at 100 whatever the game resolved.
constexpr float kParentLevelCap = 100.0f;
constexpr std::uint32_t kParentLevelCapLevel = 100;
// The level that every loot table and location load gets in easy mode.
constexpr std::uint32_t kEasyLootLevel = 2;
// The string getter's third argument, as the game's own callers pass it.
constexpr std::int32_t kStringKind = 2;

// Calls the table's int getter from its virtual table, passing the key and the fallback.
std::int32_t TableInt(const GAME::LoadTable* table, const char* key, std::int32_t fallback) noexcept {
    return GAME::VirtualAt<GAME::LoadTable::IntGetter>(table, GAME::LoadTable::kIntSlot)(table, key, fallback);
}

// `out` is a constructed empty string, so the getter may either assign into it or construct it afresh.
void TableString(const GAME::LoadTable* table, const char* key, GameString& out) noexcept {
    GAME::VirtualAt<GAME::LoadTable::StringGetter>(table, GAME::LoadTable::kStringSlot)(table, &out, key, kStringKind,
                                                                                         nullptr);
}

}  // namespace

// Example: weight 50 with modifier 3 gives 150, then 1500. Weight 300000000 with modifier 2 gives
// 600000000, which is within range, then 6000000000, which the last clamp brings to 2147483647. A
// negative product becomes 0 and stays 0.
std::int32_t DoubleRareWeight(std::int32_t weight, std::int32_t modifier) noexcept {
    if (modifier <= 0 || weight == 0) return weight;
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    // Both factors fit 32 bits, so their product fits 63; the factor 10 only after the clamp.
    std::int64_t scaled = static_cast<std::int64_t>(weight) * modifier;
    scaled = scaled < 0 ? 0 : (scaled > kMax ? kMax : scaled) * 10;
    return static_cast<std::int32_t>(scaled > kMax ? kMax : scaled);
}

std::int32_t Hook_Item_GetMaxStackSize(const GAME::Item* item) noexcept {
    const std::int32_t size = host::Item::GetMaxStackSize(item);
    const std::string_view record = host::Object::GetObjectName(reinterpret_cast<const GAME::Object*>(item)).view();
    // The record name is checked on each call after the game's size is read; other items keep the
    // game's size.
    if (record.starts_with(kHealthPotion) || record.starts_with(kEnergyPotion)) return PotionMaxStackSize;
    return size;
}

// The flag is raised before the game's Sparkle runs, and only while sparkleState is 0. It stays
// raised until a rare beam name is asked for with LootBeam on and the database loaded.
void Hook_Item_Sparkle(GAME::Item* item, bool on) noexcept {
    if (item != nullptr && item->sparkleState == 0 && host::Item::GetPrefixClassification(item) == kRare &&
        host::Item::GetSuffixClassification(item) == kRare)
        DoubleRareSparkle = true;
    host::Item::Sparkle(item, on);
}

// The coloured beams are records of our own database, so both wait for it.
GameString* Hook_GameEngine_GetItemSparkleName(GAME::GameEngine* gameEngine, GameString* result,
                                               GAME::ItemClassification classification) noexcept {
    host::GameEngine::GetItemSparkleName(gameEngine, result, classification);
    // Returning here leaves the game's name as it is and leaves DoubleRareSparkle untouched, so a
    // flag raised earlier waits for the next request that passes this test.
    if (!LootBeam || !OwnDatabaseLoaded) return result;
    if (classification == kLegendary && result->view() == kLegendaryBeam) {
        result->assign(kPurpleBeam);
    } else if (DoubleRareSparkle && classification == kRare && result->view() == kRareBeam) {
        result->assign(kGreenBeam);
        DoubleRareSparkle = false;
    }
    return result;
}

bool Hook_LootItemTableRandomizer_Dyn_LoadFromDatabase(GAME::LootItemTableRandomizer_Dyn* randomizer,
                                                       const GameString& name, std::int32_t index) noexcept {
    const bool loaded = host::LootItemTableRandomizer_Dyn::LoadFromDatabase(randomizer, name, index);
    // The weight is scaled even when the game's load reports failure; with the modifier at 0 or
    // below it stays as loaded.
    if (randomizer != nullptr) randomizer->weight = DoubleRareWeight(randomizer->weight, DoubleRareDropsModifier);
    return loaded;
}

void Hook_ReadMaxLevel(void* levelRecord, GAME::LoadTable* table) noexcept {
    auto* record = static_cast<GAME::LevelRecord*>(levelRecord);
    // Only a record without a cap yet gets one beforehand: the table's maxLevel, or 200 without
    // the key. The game's read then runs on the record as prepared.
    if (MaxLevel200 && record->maxLevel == 0) record->maxLevel = TableInt(table, "maxLevel", kCappedLevel);
    host::ReadMaxLevel(levelRecord, table);
    // Set after the game's read so that whatever the read stores there is replaced.
    if (MaxLevel200) record->secondLevelCap = kCappedLevel;
}

bool Hook_LootItemTable_DynWeight_ResolveEquationVariable(const GAME::LootItemTable_DynWeight* table,
                                                          const GameString& name, float& value) noexcept {
    const bool resolved = host::LootItemTable_DynWeight::ResolveEquationVariable(table, name, value);
    // Only the parentLevel variable changes, and only in MaxLevel200; the game's resolved flag is
    // returned unchanged in every case.
    if (!MaxLevel200 || table == nullptr || name.view() != "parentLevel") return resolved;
    GAME::Engine* engine = GetEngine();
    GAME::GameInfo* info = engine != nullptr ? host::Engine::GetGameInfo(engine) : nullptr;
    if (info == nullptr) return resolved;
    const std::uint32_t level = host::GameInfo::GetPlayerLevel(info);
    // Example: the equation's 80 with a level-60 player stays 80, and with a level-90 player it
    // becomes 90. With a level-150 player it becomes 150 here and 100 on the next line.
    if (static_cast<float>(level) > value) value = static_cast<float>(level);
    if (level > kParentLevelCapLevel) value = kParentLevelCap;
    return resolved;
}

bool Hook_LootLoader_LoadByName(GAME::LootLoader* loader, const GAME::LoadTable& table, const char* a, const char* b,
                                std::uint32_t c, std::uint32_t level) noexcept {
    // Overrides whatever level the caller asked for, so loot tables load as for level 2.
    if (MaxLevel200EasyMode) level = kEasyLootLevel;
    return host::LootLoader::LoadByName(loader, table, a, b, c, level);
}

bool Hook_LootLoader_LoadByLocation(GAME::LootLoader* loader, const GAME::LoadTable& table, std::int32_t location,
                                    std::uint32_t a, std::uint32_t level) noexcept {
    if (MaxLevel200EasyMode) level = kEasyLootLevel;
    return host::LootLoader::LoadByLocation(loader, table, location, a, level);
}

bool Hook_NpcMerchant_Load(GAME::NpcMerchant* merchant, const GAME::LoadTable& table) noexcept {
    const bool loaded = host::NpcMerchant::Load(merchant, table);
    if (!MaxLevel200EasyMode) return loaded;
    GameString market;
    // Read after the game's own load, so in easy mode the table's marketFileName replaces the
    // merchant's.
    TableString(&table, "marketFileName", market);
    // A table without the key leaves the merchant's own market.
    if (!market.empty()) merchant->marketFileName.assign(market.view());
    return loaded;
}
