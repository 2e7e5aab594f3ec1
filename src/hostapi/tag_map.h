// Lookups in and additions to the game's map of text tags (hostapi/game/tag_map.h).
#pragma once

#include <cstdint>
#include <string_view>

#include "hostapi/game/tag_map.h"

// The game library's hash of a narrow string: 64-bit FNV-1a over its bytes.
std::uint64_t TagHash(std::string_view tag) noexcept;

// The node that holds `tag`, or null (also for a map without buckets).
const GAME::TagNode* FindTag(const GAME::TagMap* map, std::string_view tag) noexcept;

// Adds (tag, text) unless the tag is in the map already, in which case its text stays. The node and its strings
// come from the game's heap, and the node goes where the game's own insertion puts it: at the end of its bucket's
// run, or at the end of the list for an empty bucket. The buckets are never re-divided here, whatever the load:
// lookups work at any load, and the game re-divides at its own next insertion. True when the pair was added;
// false when the tag was present, the map is null or has no buckets, is full, or the heap could not supply the node.
bool InsertTagText(GAME::TagMap* map, std::string_view tag, std::wstring_view text) noexcept;
