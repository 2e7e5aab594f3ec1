// The localization manager's map from text tag to text: the game library's unordered map of a narrow string to a
// wide string. A doubly linked list holds the nodes; a vector holds, per bucket, the first and the last node of the
// bucket's run in the list (both the list's head node while the bucket is empty). A tag's bucket is its FNV-1a
// hash masked with the bucket count minus one.
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

struct TagNode {
    TagNode* next;                            // 0x00
    TagNode* prev;                            // 0x08
    GameString tag;                           // 0x10
    GameWString text;                         // 0x30
};
KV_GAME_FIELD(TagNode, next, 0x0);
KV_GAME_FIELD(TagNode, prev, 0x8);
KV_GAME_FIELD(TagNode, tag, 0x10);
KV_GAME_FIELD(TagNode, text, 0x30);
static_assert(sizeof(TagNode) == 0x50);

class TagMap {
public:
    float maxLoadFactor;                      // 0x00
    std::uint8_t pad_04[0x8 - 0x4];
    TagNode* head;                            // 0x08: the list's head node (its end)
    std::uint64_t size;                       // 0x10
    TagNode** bucketsBegin;                   // 0x18: 2 x bucketCount entries: first and last node per bucket
    TagNode** bucketsEnd;                     // 0x20
    TagNode** bucketsCapacity;                // 0x28
    std::uint64_t mask;                       // 0x30: bucketCount - 1
    std::uint64_t bucketCount;                // 0x38
};
KV_GAME_FIELD(TagMap, maxLoadFactor, 0x0);
KV_GAME_FIELD(TagMap, head, 0x8);
KV_GAME_FIELD(TagMap, size, 0x10);
KV_GAME_FIELD(TagMap, bucketsBegin, 0x18);
KV_GAME_FIELD(TagMap, bucketsEnd, 0x20);
KV_GAME_FIELD(TagMap, bucketsCapacity, 0x28);
KV_GAME_FIELD(TagMap, mask, 0x30);
KV_GAME_FIELD(TagMap, bucketCount, 0x38);
static_assert(sizeof(TagMap) == 0x40);

}  // namespace GAME
