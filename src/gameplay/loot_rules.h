// How the game rolls loot and stocks merchants, and how loot looks on the ground: larger potion stacks, coloured
// beams for legendary and double-rare items, more double-rare rolls, and the loot and merchant rules of the two
// level-cap modes. Each replacement runs the game's function and adjusts an argument, a loaded value or the result.
//
// Settings read: PotionMaxStackSize, LootBeam, DoubleRareDropsModifier, MaxLevel200, MaxLevel200EasyMode.
#pragma once

#include <cstdint>

#include "hostapi/game_string.h"
#include "hostapi/game_types.h"
#include "startup/relaxed_atomic.h"

// Set when an item with a rare prefix and a rare suffix starts to sparkle; the next rare beam request takes it.
extern RelaxedAtomic<bool> DoubleRareSparkle;

// The loaded weight of a double-rare roll under `modifier`: weight x modifier x 10 for a positive modifier and a
// non-zero weight, kept within 0 .. INT32_MAX; otherwise the weight as loaded.
std::int32_t DoubleRareWeight(std::int32_t weight, std::int32_t modifier) noexcept;

std::int32_t Hook_Item_GetMaxStackSize(const GAME::Item* item) noexcept;
void Hook_Item_Sparkle(GAME::Item* item, bool on) noexcept;
GameString* Hook_GameEngine_GetItemSparkleName(GAME::GameEngine* gameEngine, GameString* result,
                                               GAME::ItemClassification classification) noexcept;
bool Hook_LootItemTableRandomizer_Dyn_LoadFromDatabase(GAME::LootItemTableRandomizer_Dyn* randomizer,
                                                       const GameString& name, std::int32_t index) noexcept;
void Hook_ReadMaxLevel(void* levelRecord, GAME::LoadTable* table) noexcept;
bool Hook_LootItemTable_DynWeight_ResolveEquationVariable(const GAME::LootItemTable_DynWeight* table,
                                                          const GameString& name, float& value) noexcept;
bool Hook_LootLoader_LoadByName(GAME::LootLoader* loader, const GAME::LoadTable& table, const char* a, const char* b,
                                std::uint32_t c, std::uint32_t level) noexcept;
bool Hook_LootLoader_LoadByLocation(GAME::LootLoader* loader, const GAME::LoadTable& table, std::int32_t location,
                                    std::uint32_t a, std::uint32_t level) noexcept;
bool Hook_NpcMerchant_Load(GAME::NpcMerchant* merchant, const GAME::LoadTable& table) noexcept;
