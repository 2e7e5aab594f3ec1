// Game.dll's potion options, player controllers and their cooldowns, and the game's own code that reaches the
// hot slots, the dispel skill, the collection of looks and the equipment through their exported entries (mingw).
#define STANDIN_GAME_BUILD
#include "potions/potions.h"

#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "objects/host_objects.h"
#include "overlay/session_standin.h"
#include "potions/potions_api.h"
#include "runtime/standin_runtime.h"
#include "standin_objects.h"

using namespace standin::potions;

// Standin_CollectLook reads through this pointer to pass the game engine as the `self` of
// AddItemToTransmutes.
extern "C" void** Standin_GameEngineGlobal();  // &GAME::gGameEngine (stubs_game.cpp)

namespace {

using standin::Get;
using standin::Put;

// VirtualAlloc commits zero-filled pages, so every field of a block that is not written afterwards
// reads as zero.
void* Block(size_t size) { return VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE); }

// Each new controller takes the current value and bumps it, so the first gets 0x21000 and the next
// 0x21001.
std::atomic<uint32_t> g_nextId{0x21000};  // above the items' and the combatants' ids

// The library's tree node as the controller's map holds it: links, colour, nil flag; the rest is the value.
struct Node {
    Node* left;
    Node* parent;
    Node* right;
    uint8_t colour;
    uint8_t isNil;
};

// The controller holds a pointer to the map's head node here, with the element count in the eight
// bytes after it.
Node* Sentinel(const void* controller) { return Get<Node*>(controller, kControllerCooldowns); }

// The nodes first..last - 1 as a balanced subtree under `parent`.
Node* Build(Node* const* nodes, size_t first, size_t last, Node* parent, Node* head) {
    if (first == last) return head;
    const size_t middle = (first + last) / 2;
    Node* node = nodes[middle];
    node->parent = parent;
    node->colour = 1;
    node->left = Build(nodes, first, middle, node, head);
    node->right = Build(nodes, middle + 1, last, node, head);
    return node;
}

// Post-order, stopping at the head, so the head itself survives; the nodes came from calloc, hence
// std::free.
void FreeNodes(Node* node, Node* head) {
    if (node == head) return;
    FreeNodes(node->left, head);
    FreeNodes(node->right, head);
    std::free(node);
}

// The remaining time of the last cooldown of the type in key order below `node`; `remaining` stays when none.
void LastRemainingMs(const Node* node, const Node* head, int32_t type, int32_t& remaining) {
    if (node == head) return;
    LastRemainingMs(node->left, head, type, remaining);
    if (Get<int32_t>(node, kCooldownType) == type) remaining = Get<int32_t>(node, kCooldownRemainingMs);
    LastRemainingMs(node->right, head, type, remaining);
}

// Health and energy have their own lengths; every other type shares one.
int32_t WholeCooldownMs(int32_t type) {
    return type == kHealthPotion ? kHealthCooldownMs : type == kEnergyPotion ? kEnergyCooldownMs : kOtherCooldownMs;
}

// The exported entry the game's own code calls, where a hook would lie.
void* Entry(const char* decoratedName) {
    return reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"game.dll"), decoratedName));
}

// The object's first word points at a table whose first entry returns its class record. Walking
// the parent chain lets an object match the name of any ancestor class.
bool IsKindOf(const void* object, std::string_view className) {
    using ClassOfFn = const standin::ClassRecord* (*)(const void*);
    const auto classOf = *Get<const ClassOfFn*>(object, 0);
    for (const standin::ClassRecord* r = classOf(object); r != nullptr; r = r->parent)
        if (className == r->name) return true;
    return false;
}

// The dispel under way: what the game's skill passes its projectile, the three last the stand-in's choice.
struct DispelCast {
    void* skill;
    void* caster;
    const StandinWorldCoords* coords;
    uint32_t targetId;
    float speed;
    int32_t skillLevel;
    double lifetime;
};
// Holds the values only while Standin_CastDispel runs, so Standin_DispelProjectile can compare
// what reached it; it is reset to zeros afterwards.
DispelCast g_cast;
// What the dispel's projectile stands on: its address is what the game's function returns to the skill.
alignas(16) unsigned char g_projectile[0x40];

// The string has a 16-byte inline buffer, the size at +16 and the capacity at +24. A capacity of
// 16 or more means the first eight bytes point to heap text; otherwise the text sits inline.
std::string_view RecordName(const void* object) {
    const char* at = static_cast<const char*>(object) + kObjectRecordName;
    const uint64_t size = Get<uint64_t>(at, 16);
    return {Get<uint64_t>(at, 24) >= 16 ? Get<const char*>(at, 0) : at, size};
}

}  // namespace

// ---- behind the exported stubs

extern "C" float Standin_PotionCooldownCompletion(const void* option) {
    // An option without a controller reports no cooldown.
    const void* controller = Get<void*>(option, kOptionController);
    if (controller == nullptr) return 0.0f;
    const int32_t type = Get<int32_t>(option, kOptionType);
    int32_t remaining = 0;
    const Node* head = Sentinel(controller);
    // The head's parent is the root; for an empty map that is the head itself, so `remaining`
    // stays 0.
    LastRemainingMs(head->parent, head, type, remaining);
    // With 1500 ms left of a 6000 ms cooldown this gives 1 - 0.25 = 0.75; a remaining time of zero
    // or less gives 0.
    return remaining > 0 ? 1.0f - static_cast<float>(remaining) / static_cast<float>(WholeCooldownMs(type)) : 0.0f;
}

extern "C" int Standin_PotionsAvailable(const void* option) { return Get<int32_t>(option, kOptionCount); }

extern "C" bool Standin_AddItemToTransmutes(unsigned int itemId, const char* record, unsigned long long length) {
    // An unknown id falls through to kOtherSlot. Weapon is tested before Armor.
    const void* item = Standin_LookupObjectById(Standin_HostObjects()->objectManager, itemId);
    const int slot = item == nullptr              ? kOtherSlot
                     : IsKindOf(item, "Weapon")   ? kWeaponSlot
                     : IsKindOf(item, "Armor")    ? kArmorSlot
                                                  : kOtherSlot;
    return Standin_CollectIllusion(slot, record, length, itemId);
}

extern "C" void* Standin_DispelProjectile(const char* fn, const void* skill, const void* caster, const void* coords,
                                         unsigned int targetId, float speed, int skillLevel, double lifetime) {
    // Each arrival carries a flag saying whether the value matches the one Standin_CastDispel
    // passed. Float values are compared and reported through their widened double bits.
    const DispelCast& c = g_cast;
    const StandinArrival arguments[] = {
        {"skill", skill == c.skill, reinterpret_cast<uintptr_t>(skill)},
        {"character", caster == c.caster, reinterpret_cast<uintptr_t>(caster)},
        {"coords", coords == c.coords, reinterpret_cast<uintptr_t>(coords)},
        {"targetId", targetId == c.targetId, targetId},
        {"speed", speed == c.speed, Standin_DoubleBits(speed)},
        {"skillLevel", skillLevel == c.skillLevel, static_cast<uint32_t>(skillLevel)},
        {"lifetime", lifetime == c.lifetime, Standin_DoubleBits(lifetime)},
    };
    Standin_CheckArrivals(fn, arguments);
    // The same buffer is returned on every call, which lets the caster detect a hook that
    // substitutes its own result.
    return g_projectile;
}

// ---- the game's world for scenarios

STANDIN_POTIONS_API void* Standin_NewPotionOption(void* character, void* controller, int32_t type, int32_t count) {
    void* option = Block(kOptionSize);
    Put(option, kOptionCharacter, character);
    Put(option, kOptionType, type);
    Put(option, kOptionCount, count);
    Put(option, kOptionController, controller);
    return option;
}

STANDIN_POTIONS_API void* Standin_NewPlayerController(void* character) {
    const uint32_t id = g_nextId.fetch_add(1);
    void* controller = Standin_AddObject("ControllerPlayer", id);
    if (controller == nullptr) return nullptr;
    // The head is allocated at full node size. All three of its links point to itself, which is
    // the library's empty map.
    auto* head = static_cast<Node*>(std::calloc(1, kCooldownNodeSize));
    head->left = head->parent = head->right = head;
    head->colour = 1;
    head->isNil = 1;
    Put(controller, kControllerCooldowns, head);
    Put<uint64_t>(controller, kControllerCooldowns + 8, 0);
    // Makes the character's GetControllerId return this id, which links the character to its
    // controller.
    Standin_SetObjectResult("?GetControllerId@Character@GAME@@", character, id);
    return controller;
}

// Replaces the whole set. Keys are the array positions, so input order is key order. Only the
// first 64 entries are kept.
STANDIN_POTIONS_API void Standin_SetCooldowns(void* controller, const StandinCooldown* cooldowns, size_t count) {
    Node* head = Sentinel(controller);
    FreeNodes(head->parent, head);
    Node* nodes[64];
    count = count < 64 ? count : 64;
    for (size_t i = 0; i < count; ++i) {
        nodes[i] = static_cast<Node*>(std::calloc(1, kCooldownNodeSize));
        Put(nodes[i], kCooldownKey, static_cast<uint32_t>(i));
        Put(nodes[i], kCooldownType, cooldowns[i].potionType);
        Put(nodes[i], kCooldownRemainingMs, cooldowns[i].remainingMs);
    }
    head->parent = Build(nodes, 0, count, head, head);
    // The head's left and right point at the smallest and largest keys, or at the head when the
    // map is empty.
    head->left = count != 0 ? nodes[0] : head;
    head->right = count != 0 ? nodes[count - 1] : head;
    Put<uint64_t>(controller, kControllerCooldowns + 8, count);
}

STANDIN_POTIONS_API void Standin_ShowPotionSlots(void* const* options, size_t count, float* fractions) {
    using CompletionFn = float (*)(void* option);
    const auto completion =
        reinterpret_cast<CompletionFn>(Entry("?GetCooldownCompletion@HotSlotOptionPotion@GAME@@UEAAMXZ"));
    for (size_t i = 0; i < count; ++i) fractions[i] = completion(options[i]);
}

STANDIN_POTIONS_API void Standin_CastDispel(void* caster, uint32_t targetId) {
    using CreateProjectileFn = void* (*)(void* skill, void* caster, const StandinWorldCoords* coords, uint32_t target,
                                         float speed, int32_t skillLevel, double lifetime);
    const auto create = reinterpret_cast<CreateProjectileFn>(Entry(kDispelProjectile));
    // The skill and the coordinates live on this frame. Their pointers are valid only during the
    // call, which is why g_cast is cleared at the end.
    alignas(16) unsigned char skill[0x100] = {};
    const StandinWorldCoords coords{};
    // Distinct non-zero values let each argument be recognised on arrival.
    g_cast = {skill, caster, &coords, targetId, 12.5f, 7, 2.75};
    void* const made = create(g_cast.skill, g_cast.caster, g_cast.coords, g_cast.targetId, g_cast.speed,
                              g_cast.skillLevel, g_cast.lifetime);
    // The skill keeps what the game's function made: a hook in between hands it back whole.
    if (made != g_projectile) Standin_ArgumentFault(kDispelProjectile, "result", reinterpret_cast<uintptr_t>(made));
    g_cast = {};
}

STANDIN_POTIONS_API bool Standin_CollectLook(const void* item) {
    const std::string_view record = RecordName(item);
    // Passes the record's bytes and length; the game-side shim builds the std::string on the
    // game's heap.
    return Standin_CallAddItemToTransmutes(
        Entry("?AddItemToTransmutes@GameEngine@GAME@@QEAAXIAEBV?$basic_string@DU?$char_traits@D@std@@V?$allocator@D@2@@"
              "std@@AEA_N_N@Z"),
        *Standin_GameEngineGlobal(), Get<uint32_t>(item, kObjectId), record.data(), record.size());
}

STANDIN_POTIONS_API void Standin_Equip(void* item, void* character, const char* slot) {
    // `slot` must be NUL-terminated because its length comes from strlen.
    Standin_CallAttachItem(
        Entry("?AttachItem@Item@GAME@@UEAAXPEAVCharacter@2@AEBV?$basic_string@DU?$char_traits@D@std@@V?$allocator@D@2@@"
              "std@@@Z"),
        item, character, slot, std::strlen(slot));
}

STANDIN_POTIONS_API void Standin_Unequip(void* item, void* character) {
    using DetachFn = void (*)(void* item, void* character);
    // DetachItem takes no string, so it is called straight through the export without a game-side
    // shim.
    reinterpret_cast<DetachFn>(Entry("?DetachItem@Item@GAME@@UEAAXPEAVCharacter@2@@Z"))(item, character);
}
