// Additions to the game's tag map: where a node goes, what stays, and that nothing is re-divided.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "hostapi/game_allocator.h"
#include "hostapi/tag_map.h"

namespace {

using GAME::TagMap;
using GAME::TagNode;

// This program's own heap stands for the game's.
class TagMapTest : public ::testing::Test {
protected:
    void SetUp() override { hostapi::SetGameAllocator(&std::malloc, &std::free); }
};

// An empty map of `buckets` buckets laid out as the game's, its head and buckets on the game's heap.
class GameTagMap {
public:
    explicit GameTagMap(std::uint64_t buckets) {
        map_.maxLoadFactor = 1.0f;
        map_.head = static_cast<TagNode*>(hostapi::GameAllocate(sizeof(TagNode)));
        map_.head->next = map_.head->prev = map_.head;
        map_.size = 0;
        map_.bucketsBegin = static_cast<TagNode**>(hostapi::GameAllocate(2 * buckets * sizeof(TagNode*)));
        map_.bucketsEnd = map_.bucketsCapacity = map_.bucketsBegin + 2 * buckets;
        for (TagNode** b = map_.bucketsBegin; b != map_.bucketsEnd; ++b) *b = map_.head;
        map_.mask = buckets - 1;
        map_.bucketCount = buckets;
    }
    ~GameTagMap() {
        for (TagNode* n = map_.head->next; n != map_.head;) {
            TagNode* next = n->next;
            n->tag.~GameString();
            n->text.~GameWString();
            hostapi::GameDeallocate(n, sizeof(TagNode));
            n = next;
        }
        hostapi::GameDeallocate(map_.head, sizeof(TagNode));
        hostapi::GameDeallocate(map_.bucketsBegin, 2 * map_.bucketCount * sizeof(TagNode*));
    }
    TagMap* get() { return &map_; }

    // The tags in list order.
    std::vector<std::string> Order() const {
        std::vector<std::string> tags;
        for (const TagNode* n = map_.head->next; n != map_.head; n = n->next) tags.emplace_back(n->tag.view());
        return tags;
    }
    // Each bucket's run is contiguous in the list and holds exactly the nodes of that bucket.
    void ExpectBucketsConsistent() const {
        for (std::uint64_t b = 0; b < map_.bucketCount; ++b) {
            const TagNode* lo = map_.bucketsBegin[2 * b];
            const TagNode* hi = map_.bucketsBegin[2 * b + 1];
            std::uint64_t inList = 0;
            for (const TagNode* n = map_.head->next; n != map_.head; n = n->next)
                if ((TagHash(n->tag.view()) & map_.mask) == b) ++inList;
            if (lo == map_.head) {
                EXPECT_EQ(hi, map_.head) << b;
                EXPECT_EQ(inList, 0u) << b;
                continue;
            }
            std::uint64_t run = 1;
            for (const TagNode* n = lo; n != hi; n = n->next) {
                ASSERT_NE(n->next, map_.head) << "bucket " << b << " runs off the list";
                ++run;
            }
            EXPECT_EQ(run, inList) << b;
        }
    }

private:
    TagMap map_{};
};

// Tags that share bucket 0 of 8 buckets, and one that does not.
std::vector<std::string> TagsOfBucket(std::uint64_t bucket, std::uint64_t mask, std::size_t count) {
    std::vector<std::string> tags;
    for (int i = 0; tags.size() < count; ++i) {
        std::string tag = "tagKV_" + std::to_string(i);
        if ((TagHash(tag) & mask) == bucket) tags.push_back(tag);
    }
    return tags;
}

}  // namespace

TEST(TagMapHash, HashIsTheGameLibrarysFnv1a) {
    EXPECT_EQ(TagHash(""), 14695981039346656037ull);
    EXPECT_EQ(TagHash("a"), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(TagHash("foobar"), 0x85944171f73967e8ull);
}

TEST_F(TagMapTest, AddsAtTheEndOfTheBucketRunAndKeepsPresentTags) {
    GameTagMap map(8);
    const std::vector<std::string> same = TagsOfBucket(0, 7, 3);
    const std::vector<std::string> other = TagsOfBucket(5, 7, 1);

    EXPECT_TRUE(InsertTagText(map.get(), same[0], L"first"));
    EXPECT_TRUE(InsertTagText(map.get(), other[0], L"elsewhere"));
    EXPECT_TRUE(InsertTagText(map.get(), same[1], L"second"));
    EXPECT_TRUE(InsertTagText(map.get(), same[2], L"a text long enough to live on the game's heap"));
    // A new bucket goes to the end of the list; a known one grows at the end of its run.
    EXPECT_EQ(map.Order(), (std::vector<std::string>{same[0], same[1], same[2], other[0]}));
    map.ExpectBucketsConsistent();
    EXPECT_EQ(map.get()->size, 4u);

    EXPECT_FALSE(InsertTagText(map.get(), same[1], L"replaced?"));
    ASSERT_NE(FindTag(map.get(), same[1]), nullptr);
    EXPECT_EQ(FindTag(map.get(), same[1])->text.view(), L"second");
    EXPECT_EQ(FindTag(map.get(), same[2])->text.view(), L"a text long enough to live on the game's heap");
    EXPECT_EQ(FindTag(map.get(), "tagNowhere"), nullptr);
    EXPECT_EQ(map.get()->size, 4u);
}

TEST_F(TagMapTest, NeverRedividesTheBuckets) {
    GameTagMap map(8);
    TagNode** buckets = map.get()->bucketsBegin;
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(InsertTagText(map.get(), "tagLoad" + std::to_string(i), L"x")) << i;
    // Five tags to a bucket: the game would have re-divided long ago; we leave that to it.
    EXPECT_EQ(map.get()->bucketCount, 8u);
    EXPECT_EQ(map.get()->bucketsBegin, buckets);
    map.ExpectBucketsConsistent();
    for (int i = 0; i < 40; ++i) EXPECT_NE(FindTag(map.get(), "tagLoad" + std::to_string(i)), nullptr) << i;
}

TEST_F(TagMapTest, RefusesAMapItCannotUse) {
    EXPECT_FALSE(InsertTagText(nullptr, "tag", L"text"));
    EXPECT_EQ(FindTag(nullptr, "tag"), nullptr);
    TagMap unset{};  // a map the game has not set up: no head, no buckets
    EXPECT_FALSE(InsertTagText(&unset, "tag", L"text"));
    EXPECT_EQ(FindTag(&unset, "tag"), nullptr);
}
