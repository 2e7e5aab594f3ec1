// The pickup group's game code in Game.dll: characters' controllers, a controller picking an item up, the game's
// update of its players, and the effects a character suffers.
#define STANDIN_GAME_BUILD
#include "pickup/pickup.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <utility>

#include "objects/host_objects.h"
#include "pickup/pickup_api.h"
#include "runtime/standin_runtime.h"
#include "standin_objects.h"

using namespace standin::pickup;

namespace {

using standin::Get;

using standin::Put;

// The game library's ordered map: a sentinel (flagged nil) whose parent is the root, left the first node and
// right the last; a missing child points at the sentinel.
struct Node {
    Node* left;
    Node* parent;
    Node* right;
    uint8_t colour;
    uint8_t isNil;
    int32_t type;  // the key
    uint64_t value;
};
static_assert(offsetof(Node, type) == kEffectNodeType);

constexpr size_t kMaxNodes = 256;
Node g_nodes[kMaxNodes];
size_t g_nodeCount;
constexpr size_t kManagerSize = 0x40;
unsigned char g_managers[16][kManagerSize];
size_t g_managerCount;

Node* NewNode() { return g_nodeCount < kMaxNodes ? &g_nodes[g_nodeCount++] : nullptr; }

}  // namespace

extern "C" unsigned int Standin_ControllerIdOf(const void* character, unsigned int fallback) {
    const uint32_t id = Get<uint32_t>(character, kCharacterControllerId);
    return id != 0 ? id : fallback;
}

extern "C" void Standin_PickupItem(const void* controller, unsigned int itemId) {
    char text[48];
    std::snprintf(text, sizeof text, "%u %u", Get<uint32_t>(controller, kObjectId), itemId);
    Standin_JournalNote(kStandinNote, "pickup", text);
    if (void* item = Standin_LookupObjectById(Standin_HostObjects()->objectManager, itemId))
        Put<uint8_t>(item, kEntityInWorld, 0);
}

STANDIN_PICKUP_GAME_API void Standin_SetControllerId(void* character, uint32_t controllerId) {
    Put(character, kCharacterControllerId, controllerId);
}

STANDIN_PICKUP_GAME_API void Standin_UpdatePlayers(void* const* players, size_t count, int timeStep) {
    using UpdateFn = void (*)(void* player, int timeStep);
    const auto update = reinterpret_cast<UpdateFn>(
        GetProcAddress(GetModuleHandleW(L"game.dll"), "?UpdateSelf@Player@GAME@@UEAAXH@Z"));
    for (size_t i = 0; i < count && update != nullptr; ++i) update(players[i], timeStep);
}

// The effects as a chain down the right: each node the right child of the one before, in key order.
STANDIN_PICKUP_GAME_API void* Standin_NewDurationDamage(const int32_t* types, size_t count) {
    if (g_managerCount == sizeof g_managers / sizeof g_managers[0]) return nullptr;
    void* manager = g_managers[g_managerCount++];
    Node* head = NewNode();
    if (head == nullptr) return nullptr;
    *head = Node{head, head, head, 1, 1, 0, 0};
    int32_t sorted[64];
    if (count > 64) count = 64;
    std::memcpy(sorted, types, count * sizeof *types);
    for (size_t i = 1; i < count; ++i)
        for (size_t j = i; j > 0 && sorted[j - 1] > sorted[j]; --j) std::swap(sorted[j - 1], sorted[j]);
    Node* last = head;
    for (size_t i = 0; i < count; ++i) {
        Node* node = NewNode();
        if (node == nullptr) break;
        *node = Node{head, last, head, 1, 0, sorted[i], 0};
        if (last == head) {
            head->parent = node;  // the root
            head->left = node;    // the first
        } else {
            last->right = node;
        }
        head->right = node;  // the last
        last = node;
    }
    Put(manager, kDurationEffects, head);
    Put<uint64_t>(manager, kDurationEffects + 8, count);
    return manager;
}
