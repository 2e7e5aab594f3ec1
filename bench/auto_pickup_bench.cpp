// The player-update replacement (automatic pickup and effect texts) against the game's update alone, called as the
// game calls it: every update of 16 ms, a pickup pass every fifth, with 0, 10 and 100 items around the player that
// it may not take, and with an effect on the player. Same run; nanoseconds per update, the ratios, and the heap
// blocks taken once warm (none expected).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "allocation_count.h"
#include "bench_clock.h"
#include "gameplay/auto_pickup.h"
#include "hostapi/game/app_object.h"
#include "hostapi/game/engine.h"
#include "hostapi/game/frame_object.h"
#include "hostapi/game/rtti_class_info.h"
#include "hostapi/game_allocator.h"
#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"
#include "startup/settings.h"

namespace {

// Each class record's last field points at another record or is null; the enchantment's points at
// the item's record, and the controller's points at none.
GAME::RTTI_ClassInfo g_itemRecord{nullptr, "Item", nullptr};
GAME::RTTI_ClassInfo g_enchantmentRecord{nullptr, "ItemEnchantment", &g_itemRecord};
GAME::RTTI_ClassInfo g_controllerRecord{nullptr, "ControllerCharacter", nullptr};
// These are reached through the first slot of an object's table, and they answer with the same
// record whatever object they are called on.
const GAME::RTTI_ClassInfo& ItemClass(const void*) { return g_itemRecord; }
const GAME::RTTI_ClassInfo& ControllerClass(const void*) { return g_controllerRecord; }
// Each table of virtual functions holds the record function in its first slot and a null after it;
// an Object's first field points at one of these tables.
void* const g_itemTable[] = {reinterpret_cast<void*>(&ItemClass), nullptr};
void* const g_controllerTable[] = {reinterpret_cast<void*>(&ControllerClass), nullptr};

// Objects: their table of virtual functions first, then their id.
struct Object {
    const void* table;
    std::uint32_t id;
};
// The controller gets id 1, the id ControllerId gives for any character, so Lookup finds this
// object as the player's controller.
Object g_controller{g_controllerTable, 1};
// Item i has id 100 + i, which Lookup maps back to index i, so no item id can equal the
// controller's 1.
std::vector<Object> g_items;
// These zeroed, 16-aligned bytes serve as the player, the region and the world, handed out by
// address only.
alignas(16) unsigned char g_player[64];
alignas(16) unsigned char g_region[64];
alignas(16) unsigned char g_world[64];
// These are heap buffers sized to the game's engine, app object and frame object, with the frame's
// 64 bytes over its size. They are built before main, so their operator new calls land in the
// count long before any measured window.
std::vector<unsigned char> g_engineBytes(sizeof(GAME::Engine));
std::vector<unsigned char> g_appBytes(sizeof(GAME::AppObject));
std::vector<unsigned char> g_frameBytes(sizeof(GAME::FrameObject) + 64);
GAME::Engine* g_engine = nullptr;
int g_updates = 0;

// noipa keeps the compiler from inlining or analysing this call, so the baseline times a real call
// that does real work.
__attribute__((noipa)) void GameUpdate(GAME::Player*, std::int32_t) { ++g_updates; }
GAME::Region* Region(const GAME::Entity*) { return reinterpret_cast<GAME::Region*>(g_region); }
std::int32_t Elapsed(const GAME::Timer*) { return 16; }
GAME::Player* MainPlayer(const GAME::GameEngine*) { return reinterpret_cast<GAME::Player*>(g_player); }
bool InWorld(const GAME::Entity*) { return true; }
bool Visible(const GAME::Entity*) { return true; }
// A null manager is enough, because Lookup never reads its manager argument.
GAME::ObjectManager* Manager() { return nullptr; }
std::uint32_t ControllerId(const GAME::Character*) { return 1; }
// Id 1 is the controller, ids from 100 index g_items, and any other id finds nothing. The unsigned
// check works like this: with 10 items, id 109 gives g_items[9], while ids 110 and 99 give null.
GAME::Object* Lookup(GAME::ObjectManager*, std::uint32_t id) {
    if (id == 1) return reinterpret_cast<GAME::Object*>(&g_controller);
    return id >= 100 && id - 100 < g_items.size() ? reinterpret_cast<GAME::Object*>(&g_items[id - 100]) : nullptr;
}
std::uint32_t ObjectId(const GAME::Object* object) { return reinterpret_cast<const Object*>(object)->id; }
const GAME::RTTI_ClassInfo& ItemRecord(const GAME::Item*) { return g_itemRecord; }
const GAME::RTTI_ClassInfo& EnchantmentRecord(const GAME::ItemEnchantment*) { return g_enchantmentRecord; }
const GAME::RTTI_ClassInfo& ControllerRecord(const GAME::ControllerCharacter*) { return g_controllerRecord; }
// Every entity gets the same region and the position (1, 2, 3), so the player and all items share
// one place.
GAME::WorldCoords* Coords(GAME::Entity*, GAME::WorldCoords* result) {
    *result = GAME::WorldCoords{reinterpret_cast<GAME::Region*>(g_region), {1, 2, 3}, 0, {}};
    return result;
}
const GAME::Vec3& RegionPosition(const GAME::WorldVec3* at) { return at->position; }
// The items around the player, as the game lists them.
void InSphere(const GAME::World*, mem::vector<GAME::Entity*>& out, GAME::Region*, const GAME::Sphere&, bool,
              GAME::EntityListType) {
    // The sphere and the flags are ignored, so every item is listed whatever the radius; with 100
    // items, each pass appends 100 entries.
    for (Object& item : g_items) out.push_back(reinterpret_cast<GAME::Entity*>(&item));
}
GAME::ItemClassification Classification(GAME::Item*, bool) { return GAME::ItemClassification{4}; }  // legendary
std::uint32_t FrameCount(const GAME::Engine*) { return 1000; }
GAME::DurationDamageManager* NoEffects(GAME::Character*) { return nullptr; }

// This must run before any hook call. It routes the game's heap through CountingMalloc, so game
// blocks and operator new share one count, points each host function slot at the functions above,
// and turns automatic pickup on with a radius of 8.
void UseTheFakeGame() {
    hostapi::SetGameAllocator(&CountingMalloc, &std::free);
    g_engine = reinterpret_cast<GAME::Engine*>(g_engineBytes.data());
    g_engine->world = reinterpret_cast<GAME::World*>(g_world);
    // host::gEngine holds the address of an engine pointer, so that pointer is kept in a static
    // that outlives this call.
    static GAME::Engine* engine = g_engine;
    host::gEngine = &engine;
    auto* app = reinterpret_cast<GAME::AppObject*>(g_appBytes.data());
    app->frame = reinterpret_cast<GAME::FrameObject*>(g_frameBytes.data());
    MainAppObject = app;
    host::Player::UpdateSelf = &GameUpdate;
    host::Entity::GetRegion = &Region;
    host::Timer::GetElapsedTime = &Elapsed;
    host::GameEngine::GetMainPlayer = &MainPlayer;
    host::Entity::IsInWorld = &InWorld;
    host::Entity::IsVisible = &Visible;
    host::Singleton_ObjectManager::Get = &Manager;
    host::Character::GetControllerId = &ControllerId;
    host::LookupObjectById = &Lookup;
    host::Object::GetObjectId = &ObjectId;
    host::Item::GetRTTIClassInfo = &ItemRecord;
    host::ItemEnchantment::GetRTTIClassInfo = &EnchantmentRecord;
    host::ControllerCharacter::GetRTTIClassInfo = &ControllerRecord;
    host::Entity::GetCoords = &Coords;
    host::WorldVec3::GetRegionPosition = &RegionPosition;
    host::World::GetEntitiesInSphere = &InSphere;
    host::Item::GetItemClassification = &Classification;
    host::Engine::GetFrameCount = &FrameCount;
    host::Character::GetDurationDamageMgr = &NoEffects;
    AutoPickup = true;
    AutoPickupRadius = 8.0f;
}

}  // namespace

// The exit code is 0 only when the replaced update took no heap block at any of the three item
// counts.
int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    // --quick cuts the calls from 2,000,000 to 100,000.
    const int calls = quick ? 100000 : 2000000;
    UseTheFakeGame();
    auto* player = reinterpret_cast<GAME::Player*>(g_player);

    // This is the baseline: the game's update called directly, not through the hook.
    const double game = NanosecondsPerCall([player] { GameUpdate(player, 16); }, calls);
    std::printf("Player update: the game's alone %.2f ns\n", game);
    bool fine = true;
    for (const std::size_t items : {0u, 10u, 100u}) {
        // The list is refilled with `items` objects carrying the item table and numbered from 100;
        // 10 items get ids 100 to 109.
        g_items.assign(items, Object{g_itemTable, 0});
        for (std::size_t i = 0; i < items; ++i) g_items[i].id = static_cast<std::uint32_t>(100 + i);
        for (int i = 0; i < 100; ++i) Hook_Player_UpdateSelf(player, 16);  // warm: the entity list has its room
        // The count is read after the warm-up, so list growth during warm-up stays out of it, and
        // it counts this thread's blocks only.
        const long long before = AllocationCount.load();
        const double replaced = NanosecondsPerCall([player] { Hook_Player_UpdateSelf(player, 16); }, calls);
        // NanosecondsPerCall's own tenth of warm calls also falls inside this window, so a full
        // run counts blocks over 2,200,000 updates.
        const long long blocks = AllocationCount.load() - before;
        std::printf("  replaced, %3zu items around that it may not take: %.2f ns (x%.2f), %lld heap blocks\n", items,
                    replaced, replaced / game, blocks);
        // A single block at any item count fails the run.
        fine = fine && blocks == 0;
    }
    return fine ? 0 : 1;
}
