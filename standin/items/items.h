// The items group of the stand-in as scenarios use it: items with their texts, names and classifications, and
// the game's own tooltip code, which builds a tooltip through the exported (and hooked) builders and hands its
// lines back before freeing them on the game's heap.
#pragma once
#include <cstddef>
#include <cstdint>

#include "items/items_api.h"

#ifdef STANDIN_GAME_BUILD
#define STANDIN_ITEMS_API extern "C" __declspec(dllexport)
#else
#define STANDIN_ITEMS_API extern "C" __declspec(dllimport)
#endif
#ifdef STANDIN_ENGINE_BUILD
#define STANDIN_ENGINE_ITEMS_API extern "C" __declspec(dllexport)
#else
#define STANDIN_ENGINE_ITEMS_API extern "C" __declspec(dllimport)
#endif

// Byte offsets of an item's strings (game).
namespace standin {
constexpr size_t kItemRecord = 0x008;
constexpr size_t kItemPrefixTag = 0x778;
constexpr size_t kItemSuffixTag = 0x798;
constexpr size_t kItemBaseTag = 0xc08;
constexpr size_t kItemQualityTag = 0xc28;
constexpr size_t kItemStyleTag = 0xc48;
constexpr size_t kEquipmentArmorQuality = 0xc00;  // byte
constexpr size_t kFormulaIngredients = 0xe50;     // seven u32 ids
constexpr size_t kQuestItemBitmapPath = 0xaf8;
constexpr size_t kReplicaSeed = 0x68;
constexpr size_t kReplicaObjectId = 0x0;  // u32
constexpr size_t kReplicaOwnerA = 0x138;   // u32: the owner again, where the ground labels read it
constexpr size_t kReplicaOwner = 0x13c;    // u32: the object that owns the item
}  // namespace standin

// A new object of the class with its record name (at + 0x08, which GetObjectName returns); its id into *id.
STANDIN_ITEMS_API void* Standin_NewItem(const char* className, const char* record, uint32_t* id);
// Assigns a game string of the object (one of the offsets above).
STANDIN_ITEMS_API void Standin_SetObjectString(void* object, size_t offset, const char* text);
// The lines a builder ("ItemRelic::GetUIDisplayText", "Weapon::CreateUIAttributeText",
// "GameEngine::GenerateUISkillText" with a null object, "Armor::GetGameDescription" ...) gives for the object.
STANDIN_ITEMS_API void Standin_SetItemLines(const void* object, const char* builder, const StandinTextLine* lines,
                                            size_t count);
STANDIN_ITEMS_API void Standin_SetItemClassification(const void* item, int whole, int base, int prefix, int suffix);
STANDIN_ITEMS_API void Standin_SetItemSeed(const void* item, uint32_t seed);
STANDIN_ITEMS_API void Standin_SetItemOwner(const void* item, uint32_t ownerId);

// The game's tooltip code. Each reports the lines to `sink`, then frees them on the game's heap; false when the
// object has no builder.
typedef void (*StandinLineSink)(void* context, const StandinTextLine* line);
// The object's own GetUIDisplayText (that of its class or the nearest base class that has one).
STANDIN_ITEMS_API bool Standin_ShowTooltip(void* object, StandinLineSink sink, void* context);
STANDIN_ITEMS_API bool Standin_ShowSkillText(StandinLineSink sink, void* context);
// GetGameDescription of a Weapon, an Armor or any other item, as one line.
STANDIN_ITEMS_API bool Standin_ShowDescription(void* object, StandinLineSink sink, void* context);

// Engine.dll: the texture LoadTexture gives for a path (null: none); each load is journalled as a note
// "texture" with the path.
STANDIN_ENGINE_ITEMS_API void Standin_SetTextureFile(const char* path, void* texture);
