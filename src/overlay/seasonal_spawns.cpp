// Settings read: DroppedLegendarySfxVolume.
#include "overlay/seasonal_spawns.h"

#include <array>
#include <cstdlib>
#include <string_view>

#include "gameplay/content.h"
#include "gameplay/placement.h"
#include "hostapi/console_output.h"
#include "hostapi/game/engine.h"
#include "hostapi/game/item_replica_info.h"
#include "hostapi/game/region.h"
#include "hostapi/game_vector.h"
#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"
#include "hostapi/object_lookup.h"
#include "hostapi/text_util.h"
#include "startup/constants.h"
#include "startup/settings.h"

// Cleared by daylight, by each spawn and by every step taken while the count is at its cap;
// wearing another item at night only pauses it.
std::int32_t SeasonalSpawnTimerMs = 0;
std::int32_t SeasonalSpawnCount = 0;
std::uint8_t SeasonalWarningPlayed = 0;

namespace {

// ---- the seasonal boss

constexpr std::int32_t kHatSlot = 7;
// At the cap the step only clears the timer. The count returns to 0 when no item is found in the
// hat slot or through ResetSeasonalSpawns.
constexpr std::int32_t kMaxSeasonalSpawns = 20;
constexpr std::uint32_t kNoSeasonalGameMode = 1;
// The warning threshold is always 4 seconds before the spawn threshold. With a delay of 30, the
// warning sounds once the timer passes 86000 ms and the spawn comes after 90000 ms.
constexpr std::int32_t kWarningBeforeSeconds = 56;
constexpr std::int32_t kSpawnAfterSeconds = 60;
constexpr const char* kWarningSoundRecord = "records/sounds/soundpak/spak_wipeout.dbr";

// Seconds the next spawn comes later than a minute's minimum, 0 to 59: drawn on first use and after each spawn.
std::int32_t g_spawnDelay = -1;
// The item last found in the hat's slot and whether it is the hat: an item's record never changes, so its texts
// are read once, not on every frame.
std::uint32_t g_slotItemId = 0;
// Starts as "not the hat" for id 0, so an id of 0 reads as not the hat without any record lookup.
bool g_slotItemIsHat = false;

// Player pointers reach the host's Character functions through this cast.
GAME::Character* AsCharacter(GAME::Player* player) noexcept { return reinterpret_cast<GAME::Character*>(player); }

// Reads the item's base record and compares it with HalloweenHatRecord, ignoring case, only when
// the slot holds a different id than last time; otherwise it answers from the cache.
bool IsHat(GAME::ItemEquipment* item, std::uint32_t id) noexcept {
    if (id != g_slotItemId) {
        GAME::ItemReplicaInfo record{};
        host::Item::GetItemReplicaInfo(reinterpret_cast<const GAME::Item*>(item), record);
        g_slotItemIsHat = EqualsIgnoreCase(record.baseRecord.view(), HalloweenHatRecord);
        g_slotItemId = id;
    }
    return g_slotItemIsHat;
}

// Builds `game.spawn "<record>"` in a stack buffer and hands it to the console by length, so no
// terminator is written. The 12-character head plus a 40-character record plus the closing quote
// gives a 53-character line.
void SpawnLine(std::string_view record) noexcept {
    char line[160];
    const std::string_view head = "game.spawn \"";
    // A record of 147 characters or more is dropped without any spawn.
    if (head.size() + record.size() + 1 >= sizeof line) return;
    head.copy(line, head.size());
    record.copy(line + head.size(), record.size());
    line[head.size() + record.size()] = '"';
    RunConsoleLine(std::string_view(line, head.size() + record.size() + 1));
}

// Does nothing when the host's GetSoundPak is absent or finds no sound. Otherwise it sets the
// volume from DroppedLegendarySfxVolume before playing the sound without position.
void PlayWarning() noexcept {
    if (host::GetSoundPak == nullptr) return;
    if (GAME::SoundPak* sound = host::GetSoundPak(nullptr, kWarningSoundRecord)) {
        host::SoundPak::SetVolume(sound, DroppedLegendarySfxVolume, false);
        host::SoundPak::Play2D(sound, true, false);
    }
}

// Makes two independent draws, each taken modulo its list's size, so the boss and the quest proxy
// are picked separately. Either one can be skipped by SpawnLine's length limit.
void SpawnSeasonalBoss() noexcept {
    SpawnLine(SeasonalBossRecords[static_cast<std::size_t>(std::rand()) % SeasonalBossRecords.size()]);
    SpawnLine(BossQuestProxyRecords[static_cast<std::size_t>(std::rand()) % BossQuestProxyRecords.size()]);
}

// ---- the ambient creatures

struct AmbientRow {
    // Compared exactly with the region's level file name. The position goes through PlacementAt,
    // the scale goes to SetScale, and a turn of 0 means the placement is not turned.
    std::string_view level;
    const char* record;
    GAME::Vec3 position;
    float scale;
    float turn;
};
// Rows 1 to 3; row 4 is the small creatures'.
constexpr std::array<AmbientRow, 3> kAmbientRows = {{
    {"Levels/Region0A010.lvl", "records/creatures/ambient/Hippo.dbr", {0.0f, -2.5f, 5.29f}, 3.0f, 0.0f},
    {"Levels/Region0A004.lvl", "records/creatures/ambient/Crocodile.dbr", {57.87f, -1.95f, 100.75f}, 3.5f, 0.0f},
    {"Levels/Region0A003.lvl", "records/creatures/ambient/Basilisk.dbr", {79.67f, -0.07f, 78.23f}, 1.5f, 4.15f},
}};
// This level's entry in g_ambientToDo is index 3, one past the rows.
constexpr std::string_view kSmallCreaturesLevel = "Levels/Region0A001.lvl";
// If any of these is already in the level, ignoring case, no small creature is added.
constexpr std::array<std::string_view, 6> kSmallCreatures = {
    "records/creature/ambient/rooster01.dbr",         "records/creature/ambient/squirrel01.dbr",
    "records/creature/ambient/seagull_sitting.dbr",   "records/creature/ambient/egyptbird_sitting01.dbr",
    "records/creatures/ambient/Wandering_Turtle01.dbr", "records/creatures/ambient/Wandering_Turtle02.dbr"};
// The small creature of each case, 19 to 22 (case 22 is one turtle or the other).
struct SmallCreature {
    const char* record;
    GAME::Vec3 position;
};
// Indexed by case minus 19. Both turtles use the position of the fourth entry.
constexpr std::array<SmallCreature, 4> kSmallCreatureCases = {{
    {"records/creature/ambient/squirrel01.dbr", {79.8f, 12.535f, 45.5f}},
    {"records/creature/ambient/seagull_sitting.dbr", {79.8f, 12.6f, 45.5f}},
    {"records/creature/ambient/egyptbird_sitting01.dbr", {79.8f, 12.6f, 45.5f}},
    {"records/creatures/ambient/Wandering_Turtle01.dbr", {81.62f, 7.81f, 45.25f}},
}};
constexpr const char* kSecondTurtle = "records/creatures/ambient/Wandering_Turtle02.dbr";
constexpr std::int32_t kFirstSmallCase = 19;

// 1: the level's creature is still to be tried in this visit.
std::array<std::uint8_t, 4> g_ambientToDo = {1, 1, 1, 1};
// The small creatures' case, chosen once for the process; 0 until then.
std::int32_t g_smallCreatureCase = 0;

// Scans every entity and compares its object name with `record`, either exactly or ignoring case.
bool LevelHas(const mem::vector<GAME::Entity*>& entities, std::string_view record, bool ignoreCase) noexcept {
    for (const GAME::Entity* entity : entities) {
        const std::string_view name = host::Object::GetObjectName(reinterpret_cast<const GAME::Object*>(entity)).view();
        if (ignoreCase ? EqualsIgnoreCase(name, record) : name == record) return true;
    }
    return false;
}

// The creature is skipped if its record is already present, compared with exact case. Otherwise it
// is placed with a 1 in 3 chance: created as a decoration, scaled, turned when its row asks for
// it, and added to the region.
void PlaceAmbientCreature(GAME::Region* region, const AmbientRow& row,
                          const mem::vector<GAME::Entity*>& entities) noexcept {
    if (LevelHas(entities, row.record, false) || std::rand() % 3 != 0) return;
    GAME::Actor* creature = CreateDecoration(row.record);
    if (creature == nullptr) return;
    GAME::WorldCoords coords = PlacementAt(region, row.position.x, row.position.y, row.position.z);
    if (row.turn != 0.0f) coords = Turned(coords, row.turn);
    host::Actor::SetScale(creature, row.scale);
    AddDecoration(region, creature, coords, false);
}

// The case persists across visits, so every visit offers the same creature, apart from the turtle
// variant. Each try places it with a 1 in 2 chance.
void PlaceSmallCreature(GAME::Region* region, const mem::vector<GAME::Entity*>& entities) noexcept {
    for (const std::string_view record : kSmallCreatures)
        if (LevelHas(entities, record, true)) return;
    // For example, rand() % 4 == 2 gives case 21, the sitting egyptbird.
    if (g_smallCreatureCase == 0) g_smallCreatureCase = kFirstSmallCase + std::rand() % 4;
    const SmallCreature& chosen = kSmallCreatureCases[static_cast<std::size_t>(g_smallCreatureCase - kFirstSmallCase)];
    const char* record = chosen.record;
    if (g_smallCreatureCase == kFirstSmallCase + 3 && std::rand() % 2 == 0) record = kSecondTurtle;
    if (std::rand() % 2 == 0)
        CreatePlacedEntity(PlacementAt(region, chosen.position.x, chosen.position.y, chosen.position.z), record);
}

}  // namespace

// The order of checks matters. A missing hat-slot item clears the count before the cap is tested,
// and the cap clears the timer even when the item is not the hat.
void SeasonalNightSpawnStep(GAME::Player* player, std::int32_t elapsedMs) noexcept {
    GAME::Engine* engine = GetEngine();
    GAME::GameEngine* gameEngine = GetGameEngine();
    if (engine == nullptr || gameEngine == nullptr || player == nullptr || host::Engine::GetIdle(engine)) return;
    GAME::ObjectManager* objects = host::Singleton_ObjectManager::Get();
    const GAME::ControllerCharacter* controller =
        GetControllerCharacterById(objects, host::Character::GetControllerId(AsCharacter(player)));
    if (controller == nullptr || host::Player::IsHardcore(player) ||
        host::GameEngine::GetGameMode(gameEngine) == kNoSeasonalGameMode)
        return;
    const GAME::EquipManager* equipment = host::ControllerCharacter::GetEquipmentCtrl(controller);
    if (equipment == nullptr || host::Character::GetCombatManager(AsCharacter(player)) == nullptr) return;

    const std::uint32_t itemId = host::EquipManager::GetItemId(equipment, kHatSlot);
    GAME::ItemEquipment* item = GetItemEquipmentById(objects, itemId);
    if (item == nullptr) {
        SeasonalSpawnCount = 0;
        return;
    }
    if (SeasonalSpawnCount >= kMaxSeasonalSpawns) {
        SeasonalSpawnTimerMs = 0;
        return;
    }
    // In an endless dungeon, or with another item in the slot, the step returns with the timer and
    // warning kept as they are.
    if (IsInEndlessDungeon(reinterpret_cast<const GAME::Entity*>(player)) || !IsHat(item, itemId)) return;
    if (engine->ambianceManager == nullptr) return;
    if (host::AmbianceManager::GetIsDay(engine->ambianceManager)) {
        SeasonalSpawnTimerMs = 0;
        SeasonalWarningPlayed = 0;
        return;
    }

    SeasonalSpawnTimerMs += elapsedMs;
    // The delay is drawn on the first counting frame, so a spawn comes between 60 and 119 seconds
    // of night.
    if (g_spawnDelay < 0) g_spawnDelay = std::rand() % 60;
    // SeasonalWarningPlayed limits the warning to one per spawn cycle. Day or a spawn clears it.
    if (SeasonalSpawnTimerMs > (g_spawnDelay + kWarningBeforeSeconds) * 1000 && SeasonalWarningPlayed == 0) {
        PlayWarning();
        SeasonalWarningPlayed = 1;
    }
    // Time beyond the threshold is dropped, because the timer restarts at 0 with a fresh delay.
    if (SeasonalSpawnTimerMs > (g_spawnDelay + kSpawnAfterSeconds) * 1000) {
        SpawnSeasonalBoss();
        SeasonalWarningPlayed = 0;
        ++SeasonalSpawnCount;
        g_spawnDelay = std::rand() % 60;
        SeasonalSpawnTimerMs = 0;
    }
}

// Entries 0 to 2 of g_ambientToDo follow kAmbientRows and entry 3 is the small-creature level. The
// step stops early once nothing is pending, or while the player is teleporting or the level is
// unloaded.
void AmbientCreatureStep(GAME::Player* player) noexcept {
    if (!OwnDatabaseLoaded || player == nullptr || !IsSinglePlayer()) return;
    bool anyToDo = false;
    for (const std::uint8_t toDo : g_ambientToDo) anyToDo = anyToDo || toDo != 0;
    if (!anyToDo) return;
    GAME::Region* region = host::Entity::GetRegion(reinterpret_cast<const GAME::Entity*>(player));
    if (region == nullptr || host::Character::IsTeleporting(AsCharacter(player)) || !host::Region::IsLevelLoaded(region))
        return;

    const std::string_view level = region->levelFileName.view();
    std::size_t row = 0;
    while (row < kAmbientRows.size() && level != kAmbientRows[row].level) ++row;
    if (row == kAmbientRows.size() && level != kSmallCreaturesLevel) {
        // In none of the four levels: the next visit of each is a new one. (Inside one of them a row already
        // tried waits for that, rather than trying again every other frame.)
        RearmAmbientCreatures();
        return;
    }
    // A level already tried in this visit, or a region without a level object, is left alone.
    if (g_ambientToDo[row] == 0 || region->level == nullptr) return;

    mem::vector<GAME::Entity*> entities;
    host::Level::GetEntities(region->level, entities, GAME::EntityListType{2});
    if (row < kAmbientRows.size()) {
        // The entry is cleared before the try, so a chance that fails is not retried until the
        // next visit.
        g_ambientToDo[row] = 0;
        PlaceAmbientCreature(region, kAmbientRows[row], entities);
        return;
    }
    PlaceSmallCreature(region, entities);
    // Finishing the small-creature level marks only it as done and re-arms the three creature
    // levels.
    g_ambientToDo = {1, 1, 1, 0};
}

void RearmAmbientCreatures() noexcept { g_ambientToDo = {1, 1, 1, 1}; }

// The timer and the drawn delay are left as they are.
void ResetSeasonalSpawns() noexcept {
    SeasonalWarningPlayed = 0;
    SeasonalSpawnCount = 0;
}
