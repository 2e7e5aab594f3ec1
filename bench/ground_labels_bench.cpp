// The ground labels, rebuilt every frame: Kelvane's builder (sorted view, markers from what the labels learnt)
// against the game's own work alone in the same run (the view's entities, one label each), for 10 and 40 items in
// view, markers off and on. Prints nanoseconds per frame, the ratio, and the heap blocks taken per frame: on the
// game's heap, and on our own.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "allocation_count.h"
#include "bench_clock.h"
#include "gameplay/item_markers.h"
#include "hostapi/game/engine.h"
#include "hostapi/game/frame_object.h"
#include "hostapi/game/ground_label.h"
#include "hostapi/game/item_replica_info.h"
#include "hostapi/game/label_builder.h"
#include "hostapi/game/rtti_class_info.h"
#include "hostapi/game/world_frustum.h"
#include "hostapi/game_allocator.h"
#include "hostapi/host_functions.h"
#include "startup/settings.h"

namespace {

// The blocks of the game's heap among all the program's allocations.
std::atomic<long long> g_gameBlocks{0};

// Each game block is counted twice, in g_gameBlocks and in this thread's AllocationCount through
// CountingMalloc. PerFrame subtracts the first from the second to get the blocks on our own heap.
void* GameMalloc(std::size_t bytes) {
    g_gameBlocks.fetch_add(1, std::memory_order_relaxed);
    return CountingMalloc(bytes);
}

// The game's objects as far as the labels read them: an item's class record, record name, sort key, id and
// classifications (the last two are this benchmark's own fields).
const GAME::RTTI_ClassInfo kEntity{nullptr, "Entity", nullptr};
// The item record is chained to the entity record, and equipment to the item, the same way.
const GAME::RTTI_ClassInfo kItem{nullptr, "Item", &kEntity};
const GAME::RTTI_ClassInfo kEquipment{nullptr, "ItemEquipment", &kItem};
const GAME::RTTI_ClassInfo kPlayer{nullptr, "Player", &kEntity};

// The layout puts the table pointer at 0, the record name at 0x08 and the sort key at 0x2c. pad_28
// fills the four bytes from 0x28, which holds only if the record name ends at 0x28.
struct FakeObject {
    GAME::VTable vtable;
    GameString recordName;      // 0x08
    std::uint8_t pad_28[0x2c - 0x28];
    std::uint32_t sortKey;      // 0x2c
    std::uint32_t id;
    std::int32_t classes[4];    // whole, base, prefix, suffix
    // This is the text AddGroundItemLabel copies into each label.
    std::wstring name;
};

const GAME::RTTI_ClassInfo& EquipmentClass(const void*) { return kEquipment; }
const GAME::RTTI_ClassInfo& PlayerClass(const void*) { return kPlayer; }
// These one-slot tables hold only the record function, and they are the only slot an object's
// table offers here.
void* const kEquipmentTable[] = {reinterpret_cast<void*>(&EquipmentClass)};
void* const kPlayerTable[] = {reinterpret_cast<void*>(&PlayerClass)};

// Objects are indexed by id - 1, so id 1 is g_objects[0]; LookupObjectById gives null for 0 and
// for ids past the size.
std::vector<FakeObject*> g_objects;  // by id - 1
// The player's id 0x1000 is set in BindFakeGame and lies above any item id here (at most 40), so a
// lookup never finds the player.
FakeObject g_player{};
GAME::Engine* g_engine;
GAME::GameEngine* g_gameEngine;
alignas(16) unsigned char g_world[64];
alignas(16) unsigned char g_camera[64];

// An empty game map: its sentinel, flagged nil, points at itself.
struct EmptyMap {
    GAME::TreeNodeHeader head{};
    void* map[2] = {};
    // All three links of the sentinel point at itself and the map's first word points at the
    // sentinel, while its second word stays zero.
    EmptyMap() {
        head.left = head.parent = head.right = &head;
        head.isNil = 1;
        map[0] = &head;
    }
};
// Both maps are empty, so the player knows no formula and no transmute.
EmptyMap g_noFormulas;
EmptyMap g_noTransmutes;

FakeObject* Fake(const void* object) { return static_cast<FakeObject*>(const_cast<void*>(object)); }

// This must run before any frame. It fills each host slot with a captureless lambda, allocates the
// engine and the game engine with calloc, which bypasses both counts, and marks the player object.
void BindFakeGame() {
    host::LookupObjectById = [](GAME::ObjectManager*, std::uint32_t id) -> GAME::Object* {
        return id >= 1 && id <= g_objects.size() ? reinterpret_cast<GAME::Object*>(g_objects[id - 1]) : nullptr;
    };
    // Any non-null pointer would do here, because LookupObjectById never reads its manager.
    host::Singleton_ObjectManager::Get = [] { return reinterpret_cast<GAME::ObjectManager*>(&g_objects); };
    host::ItemEquipment::GetRTTIClassInfo = [](const GAME::ItemEquipment*) -> const GAME::RTTI_ClassInfo& {
        return kEquipment;
    };
    // An artifact formula answers with the equipment record as well.
    host::ItemArtifactFormula::GetRTTIClassInfo = [](const GAME::ItemArtifactFormula*) -> const GAME::RTTI_ClassInfo& {
        return kEquipment;
    };
    host::Object::GetObjectId = [](const GAME::Object* o) { return Fake(o)->id; };
    host::Object::GetObjectName = [](const GAME::Object* o) -> const GameString& { return Fake(o)->recordName; };
    host::Item::GetItemClassification = [](GAME::Item* item, bool whole) {
        return GAME::ItemClassification{Fake(item)->classes[whole ? 0 : 1]};
    };
    host::Item::GetPrefixClassification = [](GAME::Item* item) { return GAME::ItemClassification{Fake(item)->classes[2]}; };
    host::Item::GetSuffixClassification = [](GAME::Item* item) { return GAME::ItemClassification{Fake(item)->classes[3]}; };
    // Only ownerIdA is written, and it is set to 0; other replica fields keep what the caller put
    // there.
    host::Item::GetItemReplicaInfo = [](const GAME::Item*, GAME::ItemReplicaInfo& replica) { replica.ownerIdA = 0; };
    host::Item::IsTransmuteCompatible = [](const GAME::Item*) { return false; };
    host::ItemEquipment::HasTransmute = [](const GAME::ItemEquipment*) { return false; };
    host::GameEngine::GetMainPlayer = [](const GAME::GameEngine*) { return reinterpret_cast<GAME::Player*>(&g_player); };
    host::GameEngine::GetPlayerFormulas = [](const GAME::GameEngine*) -> const GAME::FormulaMap& {
        return *reinterpret_cast<const GAME::FormulaMap*>(g_noFormulas.map);
    };
    host::GameEngine::GetPlayerTransmutes = [](const GAME::GameEngine*) -> const GAME::TransmuteMap& {
        return *reinterpret_cast<const GAME::TransmuteMap*>(g_noTransmutes.map);
    };
    host::GameEngine::GetCamera = [](GAME::GameEngine*) { return reinterpret_cast<GAME::GameCamera*>(g_camera); };
    host::Engine::GetOptions = [](GAME::Engine*) -> GAME::Options* { return nullptr; };
    // The frustum is returned as given, which does not matter because GetEntitiesInFrustum ignores
    // it.
    host::WorldCamera::GetFrustum = [](GAME::WorldCamera*, GAME::WorldFrustum* result, const GAME::Viewport&, float) {
        return result;
    };
    // Every object is in view whatever the frustum, in g_objects order, which PutItemsInView makes
    // the reverse of the sort key.
    host::World::GetEntitiesInFrustum = [](const GAME::World*, mem::vector<GAME::Entity*>& entities,
                                           const GAME::WorldFrustum&, bool, GAME::EntityListType, bool, bool) {
        for (FakeObject* o : g_objects) entities.push_back(reinterpret_cast<GAME::Entity*>(o));
    };
    // Each label is 100 wide in all three widths and carries the entity's name and id; it is moved
    // onto the builder's list.
    host::AddGroundItemLabel = [](void* builder, GAME::Entity* entity) {
        GAME::GroundLabel label{};
        label.width1 = label.width2 = label.width3 = 100.0f;
        label.text.assign(Fake(entity)->name);
        label.itemId = Fake(entity)->id;
        static_cast<GAME::GroundLabelBuilder*>(builder)->labels.push_back(std::move(label));
    };
    g_engine = static_cast<GAME::Engine*>(std::calloc(1, sizeof(GAME::Engine)));
    g_engine->world = reinterpret_cast<GAME::World*>(g_world);
    // The game engine gets 0x40000 zeroed bytes.
    g_gameEngine = static_cast<GAME::GameEngine*>(std::calloc(1, 0x40000));
    host::gEngine = &g_engine;
    host::gGameEngine = &g_gameEngine;
    g_player.vtable = kPlayerTable;
    g_player.id = 0x1000;
}

// `count` items in view in reverse order of their sort key, every other one rare with two rare affixes.
void PutItemsInView(std::size_t count) {
    // The objects of the previous count are freed; these new and delete calls run outside
    // PerFrame's window.
    for (FakeObject* o : g_objects) delete o;
    g_objects.clear();
    for (std::size_t i = 0; i < count; ++i) {
        auto* o = new FakeObject{};
        o->vtable = kEquipmentTable;
        o->recordName.assign("records/items/gearhead/a01_head001.dbr");
        // Sort keys count down: for 10 items, ids 1 to 10 carry keys 10 to 1, so the view arrives
        // reversed and a sort has work to do.
        o->sortKey = static_cast<std::uint32_t>(count - i);
        o->id = static_cast<std::uint32_t>(i + 1);
        // Even indexes get 2 in all four classifications and odd ones get 1, so 5 of 10 items are
        // rare.
        const std::int32_t rare = i % 2 == 0 ? 2 : 1;
        o->classes[0] = o->classes[1] = o->classes[2] = o->classes[3] = rare;
        o->name = L"Mythical Helm of the Frozen Wastes";
        g_objects.push_back(o);
    }
}

// The game's own work for a frame: the entities in view, a label for each; the labels drawn and emptied.
void GameFrame(GAME::GroundLabelBuilder& builder) {
    // The entity list is emptied first so entities of the last frame are not listed twice.
    builder.entities.clear();
    GAME::WorldFrustum frustum;
    host::WorldCamera::GetFrustum(nullptr, &frustum, *builder.view->viewport(), 60.0f);
    host::World::GetEntitiesInFrustum(g_engine->world, builder.entities, frustum, true, GAME::EntityListType{2}, false,
                                      true);
    for (GAME::Entity* entity : builder.entities) host::AddGroundItemLabel(&builder, entity);
    builder.entities.clear();
    builder.labels.clear();
}

// The hook does the builder's work; its labels are emptied after, as GameFrame does, so every
// frame starts with no labels.
void KelvaneFrame(GAME::GroundLabelBuilder& builder) {
    Hook_ItemLabelMarkers(&builder);
    builder.labels.clear();
}

// A Figure holds, per frame, the nanoseconds, the blocks of the game's heap and this thread's
// other blocks.
struct Figure {
    double nanos;
    double gameBlocks;
    double ownBlocks;
};

template <class F>
Figure PerFrame(F&& frame, int iterations) {
    // The warm-up runs a tenth of the iterations plus one, so even fewer than 10 iterations warm
    // once.
    for (int i = 0; i < iterations / 10 + 1; ++i) frame();
    const long long game = g_gameBlocks.load();
    const long long all = AllocationCount.load();
    const double start = Now();
    for (int i = 0; i < iterations; ++i) frame();
    const double seconds = Now() - start;
    // For example, 7 blocks in all with 3 of them the game's, over one frame, gives 3 game blocks
    // and 4 of our own.
    return {seconds * 1e9 / iterations, static_cast<double>(g_gameBlocks.load() - game) / iterations,
            static_cast<double>(AllocationCount.load() - all - (g_gameBlocks.load() - game)) / iterations};
}

}  // namespace

int main(int argc, char** argv) {
    // This is set before BindFakeGame and before any label, so every game block passes through
    // GameMalloc.
    hostapi::SetGameAllocator(&GameMalloc, &std::free);
    BindFakeGame();
    const bool quick = argc > 1 && std::string(argv[1]) == "--quick";
    const int iterations = quick ? 2000 : 50000;

    auto* frame = static_cast<GAME::FrameObject*>(std::calloc(1, sizeof(GAME::FrameObject)));
    // The builder is made before any measured window, with its view set to the zeroed frame, whose
    // viewport GameFrame reads.
    auto* builder = new GAME::GroundLabelBuilder{};
    builder->view = frame;

    for (const std::size_t count : {std::size_t{10}, std::size_t{40}}) {
        PutItemsInView(count);
        for (const bool markers : {false, true}) {
            // All five marker settings switch together, all off and then all on.
            BPItems_Marker = MIPlusPlus_Marker = MIPlus_Marker = DoubleRare_Marker = NewIllusionMarker = markers;
            // The marker cache is emptied before each setting, so each pair of runs starts from
            // the same empty cache.
            EmptyItemLabelMarkerCache();
            // The game's work runs first, then Kelvane's, on the same items in the same run.
            const Figure game = PerFrame([&] { GameFrame(*builder); }, iterations);
            const Figure ours = PerFrame([&] { KelvaneFrame(*builder); }, iterations);
            std::printf("%2zu labels, markers %-3s: the game's work %7.0f ns, Kelvane's builder %7.0f ns (x%.2f); "
                        "blocks per frame on the game's heap %.1f against %.1f, on ours %.1f\n",
                        count, markers ? "on" : "off", game.nanos, ours.nanos, ours.nanos / game.nanos,
                        game.gameBlocks, ours.gameBlocks, ours.ownBlocks);
        }
    }
    // Unlike the frame driver bench, the exit code is 0 whatever blocks were taken.
    return 0;
}
