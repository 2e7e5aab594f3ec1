// Items dropped since play began, counted by item classification: shown in the items line of the info boxes,
// zeroed when play ends. The drop replacements fill them.
//
// When loot drops, the player hears of it: a cinematic text when the item carries the prefix or suffix searched for
// in the settings window, and a sound for legendary and double-rare items. Items the player drops from the
// inventory are taken off the counters first, as the game then creates them in the world like any other drop.
//
// Settings read: SearchPrefixIndex, SearchSuffixIndex, AffixNotificationAND, DroppedLegendarySfxNotification,
// DroppedDoubleRareSfxNotification, UseDroppedLegendaryOldSfx, DroppedLegendarySfxVolume. Flags read:
// ReignOfTerrorActive, OwnDatabaseLoaded; set and read: LegendaryDropSoundPlayed, DoubleRareDropSoundPlayed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "hostapi/game_string.h"
#include "hostapi/game_types.h"
#include "startup/relaxed_atomic.h"

// The game's item classifications (of the whole item), as the counters are indexed.
enum ItemClassification : std::size_t {
    kItemCommon,
    kItemMagic,
    kItemRare,
    kItemEpic,
    kItemLegendary,
    kItemClassificationCount,
};

extern std::array<RelaxedAtomic<std::uint32_t>, kItemClassificationCount> ItemDropCounters;

// A monster drops an item, and an item is created in the world (also one the player drops): announce, count,
// sound, then the game's function.
void Hook_Monster_DropIfNotBroken(GAME::Monster* monster, std::uint32_t itemId, std::int32_t equipLocation) noexcept;
void Hook_GameEngine_CreateItemCopy(GAME::GameEngine* gameEngine, const GAME::WorldCoords& coords,
                                    std::uint32_t itemId, const GAME::Vec3& velocity) noexcept;
// The item arrives in the world: the game's function, then its drop sound unless the item copy played it.
void Hook_GameEngineInboundInterface_CreateItem(GAME::GameEngineInboundInterface* self, std::uint32_t id,
                                                const GAME::WorldCoords& coords, const GAME::ItemReplicaInfo& replica,
                                                const GameString& name) noexcept;
// The player drops an item from the inventory: it leaves the counters (never below 0), then the game's function.
void Hook_ControllerCharacter_SendDropItemRandom(GAME::ControllerCharacter* controller, std::uint32_t itemId) noexcept;
