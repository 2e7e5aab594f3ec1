// Engine.dll's tag tables as the game's own code keeps them (clang, MSVC target): the game library's unordered map
// from a narrow tag to a wide text, its nodes and strings on the game's heap. The stand-in's own insertion
// re-divides the buckets as the library does; Kelvane's may not, so a check walks the whole map.
#include "../msvc_prelude.h"

extern "C" {
int __cdecl memcmp(const void*, const void*, size_t);
__declspec(dllimport) int Standin_HeapOwns(const void* block);
}

// The library's placement form, which this code is built without.
inline void* operator new(size_t, void* where) noexcept { return where; }

namespace GAME {
typedef std::basic_string<unsigned short> WString;

struct TagNode {
    TagNode* next;
    TagNode* prev;
    std::string tag;
    WString text;
};

// std::unordered_map<std::string, std::wstring> in the game library's layout.
struct TagMap {
    float maxLoadFactor;
    TagNode* head;
    size_t size;
    TagNode** first;  // two entries per bucket: its first and last node, or the head twice
    TagNode** last;
    TagNode** end;
    size_t mask;
    size_t buckets;
};

#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Winvalid-offsetof"
static_assert(__builtin_offsetof(TagNode, tag) == 0x10 && __builtin_offsetof(TagNode, text) == 0x30, "tag node");
static_assert(sizeof(TagNode) == 0x50, "tag node size");
static_assert(__builtin_offsetof(TagMap, head) == 0x08 && __builtin_offsetof(TagMap, first) == 0x18 &&
                  __builtin_offsetof(TagMap, mask) == 0x30 && __builtin_offsetof(TagMap, buckets) == 0x38,
              "tag map");
static_assert(sizeof(TagMap) == 0x40, "tag map size");
#pragma clang diagnostic pop
}  // namespace GAME

namespace {
using GAME::TagMap;
using GAME::TagNode;

constexpr size_t kMinBuckets = 8;

size_t Hash(const char* text, size_t n) {
    unsigned long long h = 14695981039346656037ull;
    for (size_t i = 0; i < n; ++i) {
        h ^= static_cast<unsigned char>(text[i]);
        h *= 1099511628211ull;
    }
    return h;
}

bool SameTag(const TagNode* node, const char* tag, size_t n) {
    return node->tag.size() == n && memcmp(node->tag.data(), tag, n) == 0;
}

TagNode** Bucket(TagMap* map, const char* tag, size_t n) { return map->first + 2 * (Hash(tag, n) & map->mask); }

void SetBuckets(TagMap* map, size_t buckets) {
    if (map->first) si::game_deallocate(map->first, static_cast<size_t>(map->end - map->first) * sizeof(TagNode*));
    map->first = static_cast<TagNode**>(si::game_allocate(2 * buckets * sizeof(TagNode*)));
    map->last = map->end = map->first + 2 * buckets;
    for (TagNode** b = map->first; b != map->last; ++b) *b = map->head;
    map->mask = buckets - 1;
    map->buckets = buckets;
}

// Links `node` at the end of its bucket's run, or at the end of the list for an empty bucket.
void Link(TagMap* map, TagNode* node) {
    TagNode** bucket = Bucket(map, node->tag.data(), node->tag.size());
    const bool empty = bucket[0] == map->head;
    TagNode* before = empty ? map->head : bucket[1]->next;
    node->next = before;
    node->prev = before->prev;
    before->prev->next = node;
    before->prev = node;
    if (empty) bucket[0] = node;
    bucket[1] = node;
}

// The library's growth: eight times the buckets while they are few, then twice, until the load fits.
void Redivide(TagMap* map, size_t wanted) {
    size_t buckets = map->buckets;
    while (static_cast<float>(wanted) > map->maxLoadFactor * static_cast<float>(buckets))
        buckets *= buckets < 512 ? 8 : 2;
    if (buckets == map->buckets) return;
    TagNode** nodes = static_cast<TagNode**>(si::game_allocate((map->size ? map->size : 1) * sizeof(TagNode*)));
    size_t n = 0;
    for (TagNode* node = map->head->next; node != map->head; node = node->next) nodes[n++] = node;
    map->head->next = map->head->prev = map->head;
    SetBuckets(map, buckets);
    for (size_t i = 0; i < n; ++i) Link(map, nodes[i]);
    si::game_deallocate(nodes, (map->size ? map->size : 1) * sizeof(TagNode*));
}

TagNode* Find(const TagMap* map, const char* tag, size_t n) {
    TagNode* const* bucket = map->first + 2 * (Hash(tag, n) & map->mask);
    if (bucket[0] == map->head) return nullptr;
    for (TagNode* node = bucket[0];; node = node->next) {
        if (SameTag(node, tag, n)) return node;
        if (node == bucket[1]) return nullptr;
    }
}

// A heap string's block, as the heap handed it out (large blocks keep that pointer in front).
template <class T>
bool OnGameHeap(const std::basic_string<T>& s) {
    if (!s.is_heap()) return true;
    const void* block = s.data();
    if ((s.capacity() + 1) * sizeof(T) >= si::kBigAllocation) block = static_cast<void* const*>(block)[-1];
    return Standin_HeapOwns(block) != 0;
}

size_t Fail(char* why, size_t cap, const char* text) {
    size_t n = 0;
    while (text[n] && n + 1 < cap) {
        why[n] = text[n];
        ++n;
    }
    if (cap) why[n] = 0;
    return 1;
}
}  // namespace

extern "C" {

void Standin_TagMapInit(void* where) {
    TagMap* map = static_cast<TagMap*>(where);
    map->maxLoadFactor = 1.0f;
    map->head = static_cast<TagNode*>(malloc(sizeof(TagNode)));
    map->head->next = map->head->prev = map->head;
    map->size = 0;
    map->first = map->last = map->end = nullptr;
    SetBuckets(map, kMinBuckets);
}

// Empties the map; the buckets stay as many as they are.
void Standin_TagMapClear(void* where) {
    TagMap* map = static_cast<TagMap*>(where);
    for (TagNode* node = map->head->next; node != map->head;) {
        TagNode* next = node->next;
        node->tag.~basic_string();
        node->text.~basic_string();
        free(node);
        node = next;
    }
    map->head->next = map->head->prev = map->head;
    map->size = 0;
    for (TagNode** b = map->first; b != map->last; ++b) *b = map->head;
}

// The game's insertion: a tag already present keeps its text.
void Standin_TagMapAdd(void* where, const char* tag, size_t n, const unsigned short* text, size_t textLength) {
    TagMap* map = static_cast<TagMap*>(where);
    if (Find(map, tag, n)) return;
    Redivide(map, map->size + 1);
    TagNode* node = static_cast<TagNode*>(malloc(sizeof(TagNode)));
    new (&node->tag) std::string(tag, n);
    new (&node->text) GAME::WString(text, textLength);
    Link(map, node);
    ++map->size;
}

// Sets a tag's text whether or not it is there; a null text takes the tag out.
void Standin_TagMapSet(void* where, const char* tag, size_t n, const unsigned short* text, size_t textLength) {
    TagMap* map = static_cast<TagMap*>(where);
    TagNode* node = Find(map, tag, n);
    if (node && text) {
        node->text.assign(text, textLength);
    } else if (text) {
        Standin_TagMapAdd(where, tag, n, text, textLength);
    } else if (node) {
        TagNode** bucket = Bucket(map, tag, n);
        if (bucket[0] == node && bucket[1] == node) {
            bucket[0] = bucket[1] = map->head;
        } else if (bucket[0] == node) {
            bucket[0] = node->next;
        } else if (bucket[1] == node) {
            bucket[1] = node->prev;
        }
        node->prev->next = node->next;
        node->next->prev = node->prev;
        --map->size;
        node->tag.~basic_string();
        node->text.~basic_string();
        free(node);
    }
}

const unsigned short* Standin_TagMapFind(const void* where, const char* tag, size_t n, size_t* length) {
    const TagNode* node = Find(static_cast<const TagMap*>(where), tag, n);
    if (length) *length = node ? node->text.size() : 0;
    return node ? node->text.data() : nullptr;
}

size_t Standin_TagMapSize(const void* where) { return static_cast<const TagMap*>(where)->size; }
size_t Standin_TagMapBuckets(const void* where) { return static_cast<const TagMap*>(where)->buckets; }

// 0 when the map is sound: the list runs both ways and holds `size` nodes with distinct tags, every bucket's run
// is contiguous and holds exactly the nodes of that bucket, and every node and heap text is a block of the
// game's heap. Otherwise 1, with the first fault found in `why`.
size_t Standin_TagMapCheck(const void* where, char* why, size_t cap) {
    const TagMap* map = static_cast<const TagMap*>(where);
    if (map->buckets == 0 || (map->buckets & (map->buckets - 1)) != 0 || map->mask != map->buckets - 1)
        return Fail(why, cap, "bucket count or mask");
    if (static_cast<size_t>(map->last - map->first) != 2 * map->buckets) return Fail(why, cap, "bucket vector size");
    size_t count = 0;
    for (const TagNode* node = map->head->next; node != map->head; node = node->next) {
        if (node->next->prev != node) return Fail(why, cap, "list links");
        if (++count > map->size) return Fail(why, cap, "more nodes than the size");
        if (!Standin_HeapOwns(node)) return Fail(why, cap, "a node not from the game's heap");
        if (!OnGameHeap(node->tag) || !OnGameHeap(node->text)) return Fail(why, cap, "a text not from the game's heap");
        if (Find(map, node->tag.data(), node->tag.size()) != node) return Fail(why, cap, "a tag not found, or twice");
    }
    if (count != map->size) return Fail(why, cap, "fewer nodes than the size");
    for (size_t b = 0; b < map->buckets; ++b) {
        const TagNode* lo = map->first[2 * b];
        const TagNode* hi = map->first[2 * b + 1];
        size_t inBucket = 0;
        for (const TagNode* node = map->head->next; node != map->head; node = node->next)
            if ((Hash(node->tag.data(), node->tag.size()) & map->mask) == b) ++inBucket;
        if (lo == map->head || hi == map->head) {
            if (lo != hi || inBucket != 0) return Fail(why, cap, "an empty bucket with nodes");
            continue;
        }
        size_t run = 1;
        for (const TagNode* node = lo; node != hi; node = node->next) {
            if (node == map->head) return Fail(why, cap, "a bucket's run leaves the list");
            if ((Hash(node->tag.data(), node->tag.size()) & map->mask) != b)
                return Fail(why, cap, "a foreign node in a run");
            ++run;
        }
        if (run != inBucket) return Fail(why, cap, "a bucket's nodes outside its run");
    }
    return 0;
}

// Writes a game string in place (a new one where nothing was constructed).
void Standin_ConstructGameString(void* where, const char* text, size_t n) { new (where) std::string(text, n); }
void Standin_AssignGameString(void* where, const char* text, size_t n) {
    static_cast<std::string*>(where)->assign(text, n);
}
void Standin_DestroyGameString(void* where) { static_cast<std::string*>(where)->~basic_string(); }

}  // extern "C"
