// Items dropped since play began, counted by item classification: shown in the items line of the info boxes,
// zeroed when play ends. The drop replacements fill them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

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
