// The drops group of the stand-in as scenarios use it: monsters that drop items, items that the game creates in
// the world and that the player drops from the inventory, all through the game's exported (and hooked) entries;
// the sound manager, which journals every sound played as a note "sound"; the items lying in the camera's view,
// the game's ground-label builder and the pass that draws its labels. (The main player's known blueprints are the
// session's: overlay/session_standin.h.)
//
// The ground-label builder is the executable's (found by pattern, drops/exe_labels.cpp); its body and the label
// it adds per item are Game.dll's, so that a game program of its own (drops/drops_e2e.cpp) can carry them too.
#pragma once
#include <cstddef>
#include <cstdint>

#ifdef STANDIN_GAME_BUILD
#define STANDIN_DROPS_API extern "C" __declspec(dllexport)
#else
#define STANDIN_DROPS_API extern "C" __declspec(dllimport)
#endif
#ifdef STANDIN_ENGINE_BUILD
#define STANDIN_ENGINE_DROPS_API extern "C" __declspec(dllexport)
#else
#define STANDIN_ENGINE_DROPS_API extern "C" __declspec(dllimport)
#endif

namespace standin::drops {
// Game offsets.
constexpr size_t kEntitySortKey = 0x2c;     // u32: the labels' order
constexpr size_t kBuilderView = 0x08;       // the object whose viewport lies at + 0x60 (the frame object)
constexpr size_t kBuilderLabels = 0x100;    // mem::vector of 88-byte labels
constexpr size_t kBuilderEntities = 0x140;  // mem::vector<Entity*>
constexpr size_t kSoundSampleRate = 0xdec;  // i32, then two more
// Stand-in's choice: the widths the game gives a label before anyone widens it.
constexpr float kLabelWidths[3] = {100.0f, 110.0f, 120.0f};
}  // namespace standin::drops

// ---- Game.dll
// The game's code that drops things, each through the exported entry the game's own code calls: the monster
// (Monster::DropIfNotBroken), the player's controller (ControllerCharacter::SendDropItemRandom, which creates the
// item in the world with GameEngine::CreateItemCopy, which tells the client with
// GameEngineInboundInterface::CreateItem).
STANDIN_DROPS_API void Standin_DropFromMonster(uint32_t itemId);
STANDIN_DROPS_API void Standin_DropFromInventory(uint32_t itemId);
STANDIN_DROPS_API void Standin_CreateItemCopy(uint32_t itemId);
// The client's message that an item is in the world (GameEngineInboundInterface::CreateItem) on its own, as the
// game sends it again for an item it already created.
STANDIN_DROPS_API void Standin_CreateItemOnClient(uint32_t itemId);
// An item the player carries: out of the world, visible (the game's IsVisible) or not.
STANDIN_DROPS_API void Standin_PutInInventory(void* item, bool visible);

// The ground-label builder object, and the game's own builder and label (what the pattern-found functions run).
STANDIN_DROPS_API void* Standin_LabelBuilder();
STANDIN_DROPS_API void Standin_GameGroundItemLabels(void* builder);
STANDIN_DROPS_API void Standin_GameAddGroundItemLabel(void* builder, void* entity);
// The game's drawing of the labels: for each, the item's classification and that classification's colour through
// the exported (hooked) entries; then the labels are emptied, their texts freed on the game's heap. Returns how
// many labels there were; at most `capacity` are described in `out`.
struct StandinGroundLabel {
    uint32_t itemId;
    float widths[3];
    float colour[4];
    wchar_t text[96];  // cut to fit
};
STANDIN_DROPS_API size_t Standin_DrawGroundLabels(StandinGroundLabel* out, size_t capacity);

// ---- Engine.dll
// The entities in the camera's view, in this order (null: none), as World::GetEntitiesInFrustum gives them.
STANDIN_ENGINE_DROPS_API void Standin_SetEntitiesInView(void* const* entities, size_t count);
// The sound of a database record; every record has one unless it is missing.
STANDIN_ENGINE_DROPS_API void* Standin_SoundPakOf(const char* record);
STANDIN_ENGINE_DROPS_API void Standin_SetSoundMissing(const char* record, bool missing);
