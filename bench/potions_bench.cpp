// The potion-slot replacement, which the game asks for each potion slot it draws, every frame, against the game's
// answer alone, as the player's controller holds more cooldowns; and the transmute replacement, which counts the
// collection before and after the game's add, against the game's add alone, as the collection grows. Same run;
// nanoseconds per call and the ratios.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench_clock.h"
#include "gameplay/potions.h"
#include "hostapi/game/controller_player.h"
#include "hostapi/game/game_engine.h"
#include "hostapi/game/hot_slot_option_potion.h"
#include "hostapi/game/rtti_class_info.h"
#include "hostapi/game_allocator.h"
#include "hostapi/host_functions.h"

namespace {

// Every timed result is stored here, so the compiler cannot drop a call whose value goes unused.
volatile float g_sink;

// The one class record in this file: both the controller's first virtual function and the host's
// class query return it.
GAME::RTTI_ClassInfo g_controllerRecord{nullptr, "ControllerPlayer", nullptr};
const GAME::RTTI_ClassInfo& ClassOf(const void*) { return g_controllerRecord; }
// A one-function table whose first slot answers the class query; main copies its address into the
// controller's first eight bytes, where an object keeps its table pointer.
void* const g_vtable[] = {reinterpret_cast<void*>(&ClassOf), nullptr};

// Raw, aligned bytes at the game's size stand in for the controller, so its fields can be written
// in place without running a constructor.
struct Controller {
    alignas(16) unsigned char bytes[sizeof(GAME::ControllerPlayer)];
} g_controller;
// Only this address reaches the fakes, and they ignore it, so sixteen bytes are enough.
alignas(16) unsigned char g_character[16];

// noipa stops the compiler from inlining the fake or folding its constant, so the baseline times a
// real call.
__attribute__((noipa)) float GameCompletion(GAME::HotSlotOptionPotion*) { return 0.6f; }
// The replacement's count must come back as this 12, which main checks before timing.
__attribute__((noipa)) std::int32_t GameAvailable(GAME::HotSlotOptionPotion*) { return 12; }
// Must equal the one id that GameLookup answers with the controller.
__attribute__((noipa)) std::uint32_t GameControllerId(const GAME::Character*) { return 7; }
alignas(16) unsigned char g_objectManager[16];  // never read: the lookup below answers for it
__attribute__((noipa)) GAME::ObjectManager* GameManager() {
    return reinterpret_cast<GAME::ObjectManager*>(g_objectManager);
}
// Any id other than 7 finds nothing, so only the chain from the character's id to its controller
// resolves.
__attribute__((noipa)) GAME::Object* GameLookup(GAME::ObjectManager*, std::uint32_t id) {
    return id == 7 ? reinterpret_cast<GAME::Object*>(&g_controller) : nullptr;
}
// Gives the same record as the table slot, so both ways of asking for the controller's class
// agree.
const GAME::RTTI_ClassInfo& ControllerRecord(const GAME::ControllerPlayer*) { return g_controllerRecord; }
// Leaving `added` false means the collection never changes, so every timed add sees the same map.
__attribute__((noipa)) void GameAddLook(GAME::GameEngine*, std::uint32_t, const GameString&, bool& added, bool) {
    added = false;  // collected before: the game changes nothing
}

// A cooldown map of `count` nodes in a chain to the right, in key order; the health cooldown last.
std::vector<GAME::PotionCooldownNode> g_nodes;
// The map's head node. isNil marks it, and each node's empty children point back to it.
GAME::TreeNodeHeader g_head{};
// Rebuilds the map from scratch on each call, so the counts in main can be tried one after
// another.
void SetCooldowns(std::size_t count) {
    g_nodes.assign(count, GAME::PotionCooldownNode{});
    g_head = GAME::TreeNodeHeader{};
    g_head.isNil = 1;
    GAME::TreeNodeHeader* parent = &g_head;
    for (std::size_t i = 0; i < count; ++i) {
        GAME::TreeNodeHeader& n = g_nodes[i].header;
        n.left = n.right = &g_head;
        n.parent = parent;
        (parent == &g_head ? g_head.parent : parent->right) = &n;
        parent = &n;
        // Only the last node has type 2, the same as the option's potionType, so a search that
        // starts at the smallest key passes count−1 other nodes before it finds the health
        // cooldown.
        g_nodes[i].potionType = i + 1 == count ? 2 : 9;
        // 4800 ms. Main expects the replacement to report it as 4 seconds.
        g_nodes[i].remainingMs = 4800;
    }
    // Like any map head: left is the smallest node and right is the largest. With no nodes, both
    // point to the head itself, which is an empty map.
    g_head.left = count != 0 ? &g_nodes.front().header : &g_head;
    g_head.right = count != 0 ? &g_nodes.back().header : &g_head;
    reinterpret_cast<GAME::ControllerPlayer*>(&g_controller)->potionCooldowns = &g_head;
}

// A collection of `slots` slots with `perSlot` looks each, in the game engine's map.
std::vector<unsigned char> g_gameEngine(sizeof(GAME::GameEngine));
// Holds the slot nodes. Other nodes and the head keep pointers to them.
std::vector<GAME::TransmuteMap::node> g_slotNodes;
GAME::TransmuteMap::node g_looksHead{};
void SetLooks(std::size_t slots, std::size_t perSlot) {
    g_slotNodes.clear();
    // Reserving first means emplace_back never reallocates, so the parent, right, left and head
    // pointers taken into earlier nodes stay valid.
    g_slotNodes.reserve(slots);
    g_looksHead.isNil = 1;
    GAME::TransmuteMap::node* parent = &g_looksHead;
    for (std::size_t i = 0; i < slots; ++i) {
        GAME::TransmuteMap::node& n = g_slotNodes.emplace_back();
        n.left = n.right = &g_looksHead;
        n.parent = parent;
        (parent == &g_looksHead ? g_looksHead.parent : parent->right) = &n;
        parent = &n;
        // Keys 0, 1, 2… rise with position, which matches the right-leaning chain's order.
        n.value.first = GAME::Item_Type(i);
        for (std::size_t j = 0; j < perSlot; ++j)
            n.value.second.push_back(GAME::TransmuteEntry{GameString(std::string_view("records/items/look.dbr")), 1});
    }
    g_looksHead.left = slots != 0 ? &g_slotNodes.front() : &g_looksHead;
    g_looksHead.right = slots != 0 ? &g_slotNodes.back() : &g_looksHead;
    // The head pointer and then the element count, written at collectedLooksStart in that order.
    // CountCollectedLooks reads the map from there.
    const struct {
        GAME::TransmuteMap::node* head;
        std::uint64_t size;
    } map{&g_looksHead, slots};
    std::memcpy(&reinterpret_cast<GAME::GameEngine*>(g_gameEngine.data())->collectedLooksStart, &map, sizeof map);
}

}  // namespace

int main() {
    hostapi::SetGameAllocator(&std::malloc, &std::free);
    host::HotSlotOptionPotion::GetCooldownCompletion = &GameCompletion;
    host::HotSlotOptionPotion::GetNumberAvailable = &GameAvailable;
    host::Character::GetControllerId = &GameControllerId;
    host::Singleton_ObjectManager::Get = &GameManager;
    host::LookupObjectById = &GameLookup;
    host::ControllerPlayer::GetRTTIClassInfo = &ControllerRecord;
    host::GameEngine::AddItemToTransmutes = &GameAddLook;
    // Writing the table's address into the controller's first bytes is what makes ClassOf its
    // first virtual function.
    const void* table = g_vtable;
    std::memcpy(&g_controller, &table, sizeof table);

    // Static, like record and added below, so the capture-less lambdas can use it. Type 2 matches
    // the health node that SetCooldowns places last.
    static GAME::HotSlotOptionPotion option{};
    option.character = reinterpret_cast<GAME::Character*>(g_character);
    option.potionType = 2;
    const int n = 2000000;
    // The baseline calls the game's fake directly, with no replacement in the way.
    const double game = NanosecondsPerCall([] { g_sink = GameCompletion(&option); }, n);
    std::printf("Potion slot: the game's answer alone %.2f ns\n", game);
    // The health cooldown sits at the end of a chain of 1, 4 or 16 nodes. This shows how the
    // replacement's cost grows with the cooldowns the controller holds.
    for (const std::size_t cooldowns : {1u, 4u, 16u}) {
        SetCooldowns(cooldowns);
        // One checked call before timing, so a replacement that missed the prepared data fails
        // instead of printing a time.
        g_sink = Hook_HotSlotOptionPotion_GetCooldownCompletion(&option);
        if (HealthPotionCooldownSeconds != 4 || HealthPotionCount != 12) {
            std::fprintf(stderr, "the replacement did not read the prepared cooldown and count\n");
            return 1;
        }
        const double replaced =
            NanosecondsPerCall([] { g_sink = Hook_HotSlotOptionPotion_GetCooldownCompletion(&option); }, n);
        std::printf("  replaced, %2zu cooldowns held: %.2f ns (x%.2f)\n", cooldowns, replaced, replaced / game);
    }

    auto* gameEngine = reinterpret_cast<GAME::GameEngine*>(g_gameEngine.data());
    static const GameString record(std::string_view("records/items/look.dbr"));
    static bool added = false;
    // Ten times fewer calls than the potion runs, because each replaced add counts the whole
    // collection.
    const int m = 200000;
    const double add = NanosecondsPerCall([gameEngine] { GameAddLook(gameEngine, 5, record, added, false); }, m);
    std::printf("Adding a look: the game's add alone %.2f ns\n", add);
    // 10×10, 20×100 and 40×500 give 100, 2000 and 20000 looks.
    for (const auto& [slots, perSlot] : {std::pair<std::size_t, std::size_t>{10, 10}, {20, 100}, {40, 500}}) {
        SetLooks(slots, perSlot);
        // For 40 slots of 500 looks the count must be exactly 20000 before any time is taken.
        if (CountCollectedLooks(gameEngine) != slots * perSlot) {
            std::fprintf(stderr, "the prepared collection of looks was not counted whole\n");
            return 1;
        }
        const double replaced = NanosecondsPerCall(
            [gameEngine] { Hook_GameEngine_AddItemToTransmutes(gameEngine, 5, record, added, false); }, m);
        std::printf("  replaced, %zu slots of %zu looks: %.2f ns (x%.2f)\n", slots, perSlot, replaced, replaced / add);
    }
    return 0;
}
