/*
 * Finds and adds tags in the game's hashed tag map. Its nodes form one doubly linked list around a
 * head node, and each bucket is a pair of pointers to the first and last node of that bucket's run
 * in the list. HasBuckets checks the map's shape before any pair is indexed, and BucketOf picks
 * the pair from TagHash masked by bucketCount - 1. FindTag walks a run from its first node to its
 * last. InsertTagText splices the new node in and then moves the pair's ends.
 */
#include "hostapi/tag_map.h"

#include <cstddef>
#include <limits>
#include <new>

namespace {

using GAME::TagMap;
using GAME::TagNode;

bool HasBuckets(const TagMap* map) noexcept {
    // Every check guards BucketOf's index: hash & mask is at most bucketCount - 1, so pair 2 *
    // index lies within the 2 * bucketCount pointers.
    return map != nullptr && map->head != nullptr && map->bucketCount != 0 && map->mask == map->bucketCount - 1 &&
           map->bucketsBegin != nullptr &&
           static_cast<std::uint64_t>(map->bucketsEnd - map->bucketsBegin) == 2 * map->bucketCount;
}

// The first and last node of the tag's bucket (both the head while it is empty).
TagNode** BucketOf(const TagMap* map, std::string_view tag) noexcept {
    // With 8 buckets (mask 7), a hash ending in binary 1011 picks bucket 3, which is pointers 6
    // and 7.
    return map->bucketsBegin + 2 * (TagHash(tag) & map->mask);
}

}  // namespace

std::uint64_t TagHash(std::string_view tag) noexcept {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : tag) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

const TagNode* FindTag(const TagMap* map, std::string_view tag) noexcept {
    if (!HasBuckets(map)) return nullptr;
    TagNode* const* bucket = BucketOf(map, tag);
    // An empty bucket holds the head in place of a first node.
    if (bucket[0] == map->head) return nullptr;
    for (const TagNode* node = bucket[0];; node = node->next) {
        if (node->tag.view() == tag) return node;
        // The run is contiguous, so reaching its last node without a match ends the search.
        if (node == bucket[1]) return nullptr;
    }
}

bool InsertTagText(TagMap* map, std::string_view tag, std::wstring_view text) noexcept {
    // A duplicate tag is refused here, so the existing text is kept.
    if (!HasBuckets(map) || FindTag(map, tag) != nullptr) return false;
    // The game's list refuses to grow past this ("list too long"); so do we, without an exception.
    if (map->size >= std::numeric_limits<std::ptrdiff_t>::max() / sizeof(TagNode)) return false;

    auto* node = static_cast<TagNode*>(hostapi::GameAllocate(sizeof(TagNode)));
    if (node == nullptr) return false;
    // The members are constructed before assigning, so a failed assign can destroy both and give
    // the node back.
    new (&node->tag) GameString();
    new (&node->text) GameWString();
    if (!node->tag.assign(tag) || !node->text.assign(text)) {
        node->tag.~GameString();
        node->text.~GameWString();
        hostapi::GameDeallocate(node, sizeof(TagNode));
        return false;
    }

    TagNode** bucket = BucketOf(map, tag);
    const bool empty = bucket[0] == map->head;
    // A non-empty run grows after its last node; an empty bucket's node goes before the head, at
    // the end of the list.
    TagNode* before = empty ? map->head : bucket[1]->next;
    node->next = before;
    node->prev = before->prev;
    before->prev->next = node;
    before->prev = node;
    ++map->size;
    // Only an empty bucket gains a new first node; the last node is always the new one.
    if (empty) bucket[0] = node;
    bucket[1] = node;
    return true;
}
