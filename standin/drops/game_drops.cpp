// Game.dll's side of the drops group (mingw): the game's code that drops items and creates them in the world, the
// colours of the item classifications, and the ground labels: their builder object, the game's own builder and
// label, and the pass that draws them. Each step the game takes through an exported function goes through that
// export's entry, where a hook may lie.
#define STANDIN_GAME_BUILD
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "content/game_content.h"
#include "drops/drops.h"
#include "drops/drops_api.h"
#include "items/items.h"
#include "objects/host_objects.h"
#include "runtime/standin_runtime.h"
#include "standin_objects.h"

namespace {

// Decorated names of the game's exports. Entry looks each one up again at every call, so whatever
// lies at the export at that moment is what runs.
const char kDropIfNotBroken[] = "?DropIfNotBroken@Monster@GAME@@IEAAXIW4EquipLocation@2@@Z";
const char kSendDropItemRandom[] = "?SendDropItemRandom@ControllerCharacter@GAME@@QEAAXI@Z";
const char kCreateItemCopy[] = "?CreateItemCopy@GameEngine@GAME@@QEAAXAEBVWorldCoords@2@IAEBVVec3@2@@Z";
const char kCreateItem[] =
    "?CreateItem@GameEngineInboundInterface@GAME@@UEAAXIAEBVWorldCoords@2@AEBVItemReplicaInfo@2@AEBV?$basic_string@"
    "DU?$char_traits@D@std@@V?$allocator@D@2@@std@@@Z";
const char kGetItemClassification[] = "?GetItemClassification@Item@GAME@@UEAA?AW4ItemClassification@2@_N@Z";
const char kGetItemColor[] = "?GetItemColor@GameEngine@GAME@@QEAA?AVColor@2@W4ItemClassification@2@@Z";
const char kGetFullItemDescription[] =
    "?GetFullItemDescription@Item@GAME@@UEBAXAEAV?$basic_string@GU?$char_traits@G@std@@V?$allocator@G@2@@std@@@Z";
const char kGetEntitiesInFrustum[] =
    "?GetEntitiesInFrustum@World@GAME@@QEBAXAEAV?$vector@PEAVEntity@GAME@@@mem@@AEBVWorldFrustum@2@_NW4EntityListType@"
    "2@22@Z";

// Resolves an export of a module already loaded in the process. If the module or the name is
// absent, GetProcAddress yields null.
template <class Fn>
Fn Entry(const wchar_t* module, const char* decorated) {
    return reinterpret_cast<Fn>(GetProcAddress(GetModuleHandleW(module), decorated));
}

// The game's records, as far as the stand-in fills them (game layouts).
struct WideString {  // std::basic_string<unsigned short>, made empty and inline
    // Assumes the standard library's 32-byte string layout: a 16-byte inline buffer, the size at
    // 16 and the capacity at 24. Sixteen bytes hold seven 16-bit characters plus a terminator,
    // hence capacity 7.
    unsigned char bytes[32];
    WideString() { Clear(); }
    void Clear() {
        std::memset(bytes, 0, sizeof bytes);
        const uint64_t inlineCapacity = 7;
        std::memcpy(bytes + 24, &inlineCapacity, sizeof inlineCapacity);
    }
};
// The same layout for 8-bit characters: 15 characters plus a terminator fill the 16-byte buffer.
struct NarrowString {  // std::string, empty and inline
    unsigned char bytes[32] = {};
    NarrowString() {
        const uint64_t inlineCapacity = 15;
        std::memcpy(bytes + 24, &inlineCapacity, sizeof inlineCapacity);
    }
};
// One label as the game lays it out. The pads keep the three widths, the text and the id at the
// offsets the static_assert checks, 88 bytes in all.
struct GroundLabel {
    unsigned char pad0[8];
    float width1;
    unsigned char pad1[12];
    float width2;
    unsigned char pad2[12];
    float width3;
    unsigned char pad3[4];
    WideString text;
    uint32_t itemId;
    uint32_t pad4;
};
static_assert(sizeof(GroundLabel) == 88 && offsetof(GroundLabel, width1) == 0x08 &&
                  offsetof(GroundLabel, width2) == 0x18 && offsetof(GroundLabel, width3) == 0x28 &&
                  offsetof(GroundLabel, text) == 0x30 && offsetof(GroundLabel, itemId) == 0x50,
              "ground label layout");
template <class T>
struct Vector {  // mem::vector<T>
    T* first;
    T* last;
    T* end;
};
static_assert(sizeof(Vector<void*>) == 24, "game vector layout");
// Zeroed except for the id in its first four bytes and eight embedded strings. Each string gets
// inline capacity 15 at offset+24, so each reads as empty.
struct ReplicaInfo {  // the game's ItemReplicaInfo: the object id first, eight strings empty
    unsigned char bytes[0x140] = {};
    explicit ReplicaInfo(uint32_t objectId) {
        std::memcpy(bytes, &objectId, sizeof objectId);
        for (size_t offset : {0x08, 0x28, 0x48, 0x70, 0x90, 0xb0, 0xd8, 0x100}) {
            const uint64_t inlineCapacity = 15;
            std::memcpy(bytes + offset + 24, &inlineCapacity, sizeof inlineCapacity);
        }
    }
};

// The one builder Standin_LabelBuilder hands out. Being static it starts zeroed, so its label and
// entity vectors begin with null first, last and end.
alignas(16) unsigned char g_builder[0x200];
alignas(16) unsigned char g_inboundInterface[0x100];

// The builder's label vector sits at kBuilderLabels; the returned reference writes straight into
// the builder's bytes.
Vector<GroundLabel>& Labels(void* builder) {
    return *reinterpret_cast<Vector<GroundLabel>*>(static_cast<char*>(builder) + standin::drops::kBuilderLabels);
}
Vector<void*>& Entities(void* builder) {
    return *reinterpret_cast<Vector<void*>*>(static_cast<char*>(builder) + standin::drops::kBuilderEntities);
}

// Returns whatever the runtime's object manager gives for the id. PutInWorld and the draw pass
// treat null as "no such object".
void* ObjectById(uint32_t id) { return Standin_LookupObjectById(Standin_HostObjects()->objectManager, id); }

// Visibility is a raw 32-bit value at kEntityVisibility. This file writes only 3 (shown) or 0.
void SetVisibility(void* item, int32_t visibility) {
    std::memcpy(static_cast<char*>(item) + standin::content::kEntityVisibility, &visibility, sizeof visibility);
}

// An item on the ground: in the world and shown.
void PutInWorld(void* item) {
    // An id the object manager does not know leaves nothing to mark.
    if (item == nullptr) return;
    // From here on, the item's IsInWorld answers 1.
    Standin_SetObjectResult("?IsInWorld@Entity@GAME@@", item, 1);
    SetVisibility(item, 3);
}

}  // namespace

// Only the item id is used: the monster and the equip location are ignored.
extern "C" void Standin_MonsterDropped(void*, unsigned int itemId, int) { PutInWorld(ObjectById(itemId)); }

// Turns a copy into a client-side creation through Standin_CreateItemOnClient, which calls the
// game's CreateItem with this id.
extern "C" void Standin_ItemCopied(void*, const void*, unsigned int itemId) { Standin_CreateItemOnClient(itemId); }

// Reads the id from the first four bytes of the replica, where ReplicaInfo puts it.
extern "C" void Standin_ItemArrived(const void* replica) {
    uint32_t id;
    std::memcpy(&id, replica, sizeof id);
    PutInWorld(ObjectById(id));
}

// Calls the game's CreateItemCopy on the host game engine with default coordinates and zero
// velocity.
extern "C" void Standin_InventoryDropped(unsigned int itemId) {
    using CreateItemCopyFn = void (*)(void* self, const void* coords, uint32_t id, const void* velocity);
    const StandinWorldCoords where{};
    const float velocity[3] = {0.0f, 0.0f, 0.0f};
    Entry<CreateItemCopyFn>(L"game.dll", kCreateItemCopy)(Standin_HostObjects()->gameEngine, &where, itemId,
                                                         velocity);
}

// Red scales with the classification and the rest is fixed. For example, classification 3 gives
// {0.3, 0.5, 0.25, 1}. rgba must hold four floats.
extern "C" void Standin_ItemColor(int classification, float* rgba) {
    const float colour[4] = {0.1f * static_cast<float>(classification), 0.5f, 0.25f, 1.0f};
    std::memcpy(rgba, colour, sizeof colour);
}

// Drops through DropIfNotBroken on the object of class Monster, with equip location 0.
STANDIN_DROPS_API void Standin_DropFromMonster(uint32_t itemId) {
    using DropFn = void (*)(void* monster, uint32_t id, int32_t equipLocation);
    Entry<DropFn>(L"game.dll", kDropIfNotBroken)(Standin_ObjectOfClass("Monster"), itemId, 0);
}

STANDIN_DROPS_API void Standin_DropFromInventory(uint32_t itemId) {
    using SendDropFn = void (*)(void* controller, uint32_t id);
    Entry<SendDropFn>(L"game.dll", kSendDropItemRandom)(Standin_ObjectOfClass("ControllerPlayer"), itemId);
}

// Takes the same path as an inventory drop.
STANDIN_DROPS_API void Standin_CreateItemCopy(uint32_t itemId) { Standin_InventoryDropped(itemId); }

// Self is g_inboundInterface, a zeroed static buffer, not an object from the host.
STANDIN_DROPS_API void Standin_CreateItemOnClient(uint32_t itemId) {
    using CreateItemFn = void (*)(void* self, uint32_t id, const void* coords, const void* replica, const void* name);
    const StandinWorldCoords where{};
    const ReplicaInfo replica(itemId);
    const NarrowString name;
    Entry<CreateItemFn>(L"game.dll", kCreateItem)(g_inboundInterface, itemId, &where, &replica, &name);
}

// The reverse of PutInWorld: IsInWorld answers 0, and the item is hidden unless visible is set.
STANDIN_DROPS_API void Standin_PutInInventory(void* item, bool visible) {
    Standin_SetObjectResult("?IsInWorld@Entity@GAME@@", item, 0);
    SetVisibility(item, visible ? 3 : 0);
}

// Refreshes the view pointer from the current frame on every call, then returns the same static
// builder.
STANDIN_DROPS_API void* Standin_LabelBuilder() {
    void* view = Standin_HostObjects()->frame;
    std::memcpy(g_builder + standin::drops::kBuilderView, &view, sizeof view);
    return g_builder;
}

// The game's own builder: a label for each entity in view, in the order the world gives them.
STANDIN_DROPS_API void Standin_GameGroundItemLabels(void* builder) {
    using InFrustumFn = void (*)(const void* world, void* entities, const void* frustum, bool, int, bool, bool);
    // Emptied before the query and again afterwards. Storage is kept, so the next frame can reuse
    // its capacity.
    Vector<void*>& entities = Entities(builder);
    entities.last = entities.first;
    // The world gets a zeroed 96-byte frustum, and the flags are passed through unchanged.
    alignas(16) unsigned char frustum[96] = {};
    Entry<InFrustumFn>(L"engine.dll", kGetEntitiesInFrustum)(Standin_HostObjects()->world, &entities, frustum, true, 2,
                                                             false, true);
    // Labels are added in the order the world returned the entities.
    for (void** e = entities.first; e != entities.last; ++e) Standin_GameAddGroundItemLabel(builder, *e);
    entities.last = entities.first;
}

// An entity with a full name (an item) gets a label of that name and the game's widths; others get none.
STANDIN_DROPS_API void Standin_GameAddGroundItemLabel(void* builder, void* entity) {
    using DescriptionFn = void (*)(const void* item, void* out);
    Vector<GroundLabel>& labels = Labels(builder);
    // Starts as an empty inline string so the description export can write into it.
    WideString name;
    Entry<DescriptionFn>(L"game.dll", kGetFullItemDescription)(entity, &name);
    const unsigned short* text = nullptr;
    unsigned long long size = 0;
    Standin_WStringView(&name, &text, &size);
    // An empty description means no label. The string is still destroyed, because the export may
    // have given it storage.
    if (size == 0) {
        Standin_DestroyWString(&name);
        return;
    }
    // Grows to one and a half times the capacity, or to one more than the count if that is larger.
    // Capacities go 0 → 1 → 2 → 3 → 4 → 6. Existing labels are moved byte for byte into the new
    // block.
    if (labels.last == labels.end) {
        const size_t count = static_cast<size_t>(labels.last - labels.first);
        const size_t capacity = static_cast<size_t>(labels.end - labels.first);
        size_t grown = capacity + capacity / 2;
        if (grown < count + 1) grown = count + 1;
        auto* fresh = static_cast<GroundLabel*>(std::malloc(grown * sizeof(GroundLabel)));
        if (count != 0) std::memcpy(static_cast<void*>(fresh), labels.first, count * sizeof(GroundLabel));
        std::free(labels.first);
        labels.first = fresh;
        labels.last = fresh + count;
        labels.end = fresh + grown;
    }
    GroundLabel* label = labels.last++;
    // Zeroed first so the pads and the id start cleared before the fields are set.
    std::memset(static_cast<void*>(label), 0, sizeof *label);
    label->width1 = standin::drops::kLabelWidths[0];
    label->width2 = standin::drops::kLabelWidths[1];
    label->width3 = standin::drops::kLabelWidths[2];
    // Moved by bytes and not destroyed here, so the label now owns any heap buffer.
    // Standin_DrawGroundLabels releases it.
    std::memcpy(&label->text, &name, sizeof name);  // the string moves into the label
    // The entity's own id, read at kObjectId, lets the draw pass look the item up again.
    std::memcpy(&label->itemId, static_cast<const char*>(entity) + kObjectId, sizeof label->itemId);
}

// Returns the number of labels built, even beyond capacity; only the first capacity entries are
// written to out. Every label's text is destroyed and the vector is emptied, so each built label
// is drawn once.
STANDIN_DROPS_API size_t Standin_DrawGroundLabels(StandinGroundLabel* out, size_t capacity) {
    using ClassificationFn = int (*)(void* item, bool wholeItem);
    using ColorFn = float* (*)(void* gameEngine, float* result, int classification);
    const auto classify = Entry<ClassificationFn>(L"game.dll", kGetItemClassification);
    const auto colourOf = Entry<ColorFn>(L"game.dll", kGetItemColor);
    Vector<GroundLabel>& labels = Labels(g_builder);
    const size_t count = static_cast<size_t>(labels.last - labels.first);
    for (size_t i = 0; i < count; ++i) {
        GroundLabel& label = labels.first[i];
        float colour[4] = {};
        // If the id no longer resolves, the colour stays all zero.
        if (void* item = ObjectById(label.itemId)) colourOf(Standin_HostObjects()->gameEngine, colour, classify(item, true));
        if (i < capacity) {
            StandinGroundLabel& shown = out[i];
            // Reset first, so text beyond the copied characters, including the terminator, is
            // zero.
            shown = StandinGroundLabel{};
            shown.itemId = label.itemId;
            shown.widths[0] = label.width1;
            shown.widths[1] = label.width2;
            shown.widths[2] = label.width3;
            std::memcpy(shown.colour, colour, sizeof colour);
            const unsigned short* text = nullptr;
            unsigned long long size = 0;
            Standin_WStringView(&label.text, &text, &size);
            // Copies at most one less than the buffer holds, keeping the final zero as terminator.
            const size_t n = size < std::size(shown.text) - 1 ? size : std::size(shown.text) - 1;
            for (size_t k = 0; k < n; ++k) shown.text[k] = static_cast<wchar_t>(text[k]);
        }
        Standin_DestroyWString(&label.text);
    }
    // Storage stays for the next frame. Only the count returns to zero.
    labels.last = labels.first;
    return count;
}
