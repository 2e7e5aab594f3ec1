// Game strings, mem::vector, mem::map and the game's allocator: the bytes the game's code reads, and whose heap a block
// goes back to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <iterator>
#include <string>
#include <vector>

#include <windows.h>

#include "hostapi/game_allocator.h"
#include "hostapi/game_map.h"
#include "hostapi/game_string.h"
#include "hostapi/game_vector.h"

namespace {

// A heap that knows its blocks: what the game's heap would say about every allocation and free.
struct TrackingHeap {
    static inline std::map<void*, std::size_t> live;
    static inline int foreignFrees = 0;
    static inline std::size_t lastRequest = 0;

    static void* Malloc(std::size_t n) {
        lastRequest = n;
        void* p = std::malloc(n);
        live[p] = n;
        return p;
    }
    static void Free(void* p) {
        if (live.erase(p) == 0) {
            ++foreignFrees;
            return;
        }
        std::free(p);
    }
};

class GameHeap : public ::testing::Test {
protected:
    void SetUp() override {
        TrackingHeap::live.clear();
        TrackingHeap::foreignFrees = 0;
        hostapi::SetGameAllocator(&TrackingHeap::Malloc, &TrackingHeap::Free);
    }
    void TearDown() override {
        EXPECT_TRUE(TrackingHeap::live.empty()) << TrackingHeap::live.size() << " block(s) never freed";
        EXPECT_EQ(TrackingHeap::foreignFrees, 0);
        hostapi::SetGameAllocator(nullptr, nullptr);
    }
};

// The game's string layout: the text or its pointer at 0, the size at 16, the capacity at 24.
constexpr std::size_t kSizeOffset = 16;
constexpr std::size_t kCapacityOffset = 24;

template <class T>
std::uint64_t FieldAt(const T& object, std::size_t offset) {
    std::uint64_t v;
    std::memcpy(&v, reinterpret_cast<const char*>(&object) + offset, sizeof v);
    return v;
}

TEST_F(GameHeap, TextStaysInlineUpToSixteenBytesThenMovesToTheGameHeap) {
    struct Case {
        std::size_t narrowUnits;
        bool inlineExpected;
    } cases[] = {{0, true}, {1, true}, {15, true}, {16, false}, {100, false}};
    for (const Case& c : cases) {
        const std::string text(c.narrowUnits, 'x');
        GameString s(text);
        ASSERT_EQ(s.view(), text);
        EXPECT_EQ(s.IsInline(), c.inlineExpected) << c.narrowUnits;
        EXPECT_EQ(FieldAt(s, kSizeOffset), c.narrowUnits);
        const std::uint64_t capacity = FieldAt(s, kCapacityOffset);
        if (c.inlineExpected) {
            EXPECT_EQ(capacity, 15u);
            EXPECT_EQ(static_cast<const void*>(s.data()), static_cast<const void*>(&s));
        } else {
            EXPECT_GE(capacity, c.narrowUnits);
            EXPECT_EQ(capacity & 15, 15u) << "heap capacities keep the allocation granule";
            EXPECT_EQ(FieldAt(s, 0), reinterpret_cast<std::uint64_t>(s.data()));
            EXPECT_EQ(TrackingHeap::live.at(s.data()), capacity + 1);
        }
        EXPECT_EQ(s.c_str()[c.narrowUnits], '\0');
    }

    // Wide text: 7 units inline, the 8th moves it out.
    GameWString seven(std::wstring(7, L'w'));
    GameWString eight(std::wstring(8, L'w'));
    EXPECT_TRUE(seven.IsInline());
    EXPECT_EQ(FieldAt(seven, kCapacityOffset), 7u);
    EXPECT_FALSE(eight.IsInline());
    EXPECT_EQ(TrackingHeap::live.at(eight.data()), (eight.capacity() + 1) * 2);
}

TEST_F(GameHeap, AStringTheGameMadeIsFreedOnTheGameHeap) {
    // Lay a heap string out exactly as the game's code does, then let our type own and release it.
    alignas(8) unsigned char raw[32] = {};
    const std::size_t capacity = 31;
    char* text = static_cast<char*>(hostapi::GameAllocate(capacity + 1));
    std::memcpy(text, "records/items/gearhead/a01.dbr", 31);
    const std::uint64_t pointer = reinterpret_cast<std::uint64_t>(text), size = 30, cap = capacity;
    std::memcpy(raw, &pointer, 8);
    std::memcpy(raw + 16, &size, 8);
    std::memcpy(raw + 24, &cap, 8);
    GameString* adopted = std::launder(reinterpret_cast<GameString*>(raw));
    EXPECT_FALSE(adopted->IsInline());
    EXPECT_EQ(adopted->view(), "records/items/gearhead/a01.dbr");
    adopted->~GameString();
    EXPECT_EQ(TrackingHeap::live.count(text), 0u);
}

TEST_F(GameHeap, LargeBlocksFollowTheGameLibraryAlignmentRule) {
    for (std::size_t bytes : {std::size_t{4095}, std::size_t{4096}, std::size_t{10000}}) {
        void* block = hostapi::GameAllocate(bytes);
        ASSERT_NE(block, nullptr);
        if (bytes < hostapi::kGameBigBlockThreshold) {
            EXPECT_EQ(TrackingHeap::live.count(block), 1u) << "small blocks are malloc's own";
        } else {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 32, 0u);
            void* stored = static_cast<void**>(block)[-1];
            ASSERT_EQ(TrackingHeap::live.count(stored), 1u) << "the pointer before the block is malloc's";
            const std::ptrdiff_t shift = static_cast<char*>(block) - static_cast<char*>(stored);
            EXPECT_GE(shift, 8);
            EXPECT_LE(shift, 39);
            EXPECT_GE(TrackingHeap::live.at(stored), bytes + static_cast<std::size_t>(shift));
        }
        std::memset(block, 0xAB, bytes);
        hostapi::GameDeallocate(block, bytes);
    }
    // A long string takes the same road both ways.
    GameWString big(std::wstring(5000, L'z'));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(big.data()) % 32, 0u);
}

TEST_F(GameHeap, CopiesMovesAndFailedGrowthKeepOneOwnerPerBlock) {
    GameString a(std::string(40, 'a'));
    GameString b = a;  // a copy has its own block
    EXPECT_NE(a.data(), b.data());
    EXPECT_EQ(TrackingHeap::live.size(), 2u);
    GameString c = std::move(a);  // a move takes the block over
    EXPECT_TRUE(a.empty());
    EXPECT_TRUE(a.IsInline());
    EXPECT_EQ(TrackingHeap::live.size(), 2u);
    b = c;
    EXPECT_EQ(b.view(), c.view());
    EXPECT_TRUE(b.assign("short"));  // shrinking keeps the block the string has
    EXPECT_EQ(b.view(), "short");

    // Without the game's heap, growth fails and the text stays as it was.
    hostapi::SetGameAllocator(nullptr, nullptr);
    GameString small("kept");
    EXPECT_FALSE(small.assign(std::string(64, 'q')));
    EXPECT_EQ(small.view(), "kept");
    hostapi::SetGameAllocator(&TrackingHeap::Malloc, &TrackingHeap::Free);
}

TEST_F(GameHeap, AVectorTheGameFilledGoesBackToTheGameHeap) {
    mem::vector<std::uint32_t> ids;
    EXPECT_TRUE(ids.empty());
    // The game fills the three pointers of an empty vector we hand it.
    auto* storage = static_cast<std::uint32_t*>(hostapi::GameAllocate(8 * sizeof(std::uint32_t)));
    for (std::uint32_t i = 0; i < 5; ++i) storage[i] = 100 + i;
    std::uint32_t* fields[3] = {storage, storage + 5, storage + 8};
    std::memcpy(static_cast<void*>(&ids), fields, sizeof fields);
    EXPECT_EQ(ids.size(), 5u);
    EXPECT_EQ(ids.capacity(), 8u);
    std::uint32_t sum = 0;
    for (std::uint32_t id : ids) sum += id;
    EXPECT_EQ(sum, 510u);
    ids.release();
    EXPECT_TRUE(ids.empty());
    EXPECT_EQ(TrackingHeap::live.count(storage), 0u);
}

TEST_F(GameHeap, AppendingGrowsTheStorageAsTheGameLibraryDoes) {
    mem::vector<GameString> names;
    const std::size_t expectedCapacity[] = {1, 2, 3, 4, 6, 6, 9, 9, 9, 13};
    for (std::size_t i = 0; i < std::size(expectedCapacity); ++i) {
        const std::string text = "a name long enough for the heap #" + std::to_string(i);
        ASSERT_TRUE(names.push_back(GameString(text)));
        EXPECT_EQ(names.capacity(), expectedCapacity[i]) << i;
    }
    // Moved element by element: every text is intact, and only the current storage and the texts are live.
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(names[i].view(), "a name long enough for the heap #" + std::to_string(i));
    EXPECT_EQ(TrackingHeap::live.size(), names.size() + 1);

    // A vector whose storage reaches the large-block size grows into an aligned block of the game library's rule.
    mem::vector<std::uint64_t> big;
    for (std::uint64_t i = 0; i < 600; ++i) ASSERT_TRUE(big.push_back(std::uint64_t{i}));
    EXPECT_GE(big.capacity() * sizeof(std::uint64_t), hostapi::kGameBigBlockThreshold);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(big.begin()) % hostapi::kGameBigBlockAlignment, 0u);
    EXPECT_EQ(big[599], 599u);

    // Without the game's heap nothing changes.
    hostapi::SetGameAllocator(nullptr, nullptr);
    mem::vector<std::uint32_t> none;
    EXPECT_FALSE(none.push_back(7u));
    EXPECT_TRUE(none.empty());
    hostapi::SetGameAllocator(&TrackingHeap::Malloc, &TrackingHeap::Free);
}

TEST_F(GameHeap, InsertingPutsTheElementInPlaceWithOrWithoutGrowth) {
    mem::vector<GameWString> texts;
    const auto text = [](wchar_t c) { return GameWString(std::wstring(20, c)); };
    const auto order = [&] {
        std::wstring first;
        for (const GameWString& t : texts) first += t.view().empty() ? L'-' : t.view()[0];
        return first;
    };
    for (wchar_t c : {L'a', L'b', L'c', L'd'}) ASSERT_TRUE(texts.push_back(text(c)));
    ASSERT_EQ(texts.capacity(), 4u);
    ASSERT_TRUE(texts.insert(2, text(L'x')));  // full: grows while the new element goes in the middle
    EXPECT_EQ(texts.capacity(), 6u);
    ASSERT_TRUE(texts.insert(0, text(L'y')));  // room: the others move up
    EXPECT_FALSE(texts.insert(texts.size() + 1, text(L'z')));
    EXPECT_EQ(order(), L"yabxcd");
    EXPECT_EQ(TrackingHeap::live.size(), texts.size() + 1) << "each text owns one block, and the storage one";

    // Without room on the game's heap a full vector stays as it was.
    hostapi::SetGameAllocator(nullptr, nullptr);
    EXPECT_FALSE(texts.insert(1, GameWString()));
    hostapi::SetGameAllocator(&TrackingHeap::Malloc, &TrackingHeap::Free);
    EXPECT_EQ(order(), L"yabxcd");
    texts.release();
}

TEST_F(GameHeap, InsertingIntoAStringMovesItToTheGameHeapOnceItNoLongerFits) {
    GameWString text(std::wstring_view(L"Fire"));
    ASSERT_TRUE(text.insert(0, L"^O"));
    EXPECT_EQ(text.view(), L"^OFire");
    EXPECT_TRUE(text.IsInline());
    ASSERT_TRUE(text.insert(6, L" Damage"));
    EXPECT_EQ(text.view(), L"^OFire Damage");
    EXPECT_FALSE(text.IsInline());
    EXPECT_EQ(TrackingHeap::live.size(), 1u);
    ASSERT_TRUE(text.insert(2, L"+5 "));
    EXPECT_EQ(text.view(), L"^O+5 Fire Damage");
    EXPECT_FALSE(text.insert(text.size() + 1, L"x"));
    EXPECT_EQ(text.c_str()[text.size()], L'\0');
}

// The exported function of that name in the module that holds the address.
void* ExportOfOwningModule(void* address, const char* name) {
    HMODULE owner = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCWSTR>(address), &owner)) {
        return nullptr;
    }
    return reinterpret_cast<void*>(GetProcAddress(owner, name));
}

TEST(GameAllocatorLookup, FindsTheAllocatorAModuleImports) {
    // This test program imports malloc and free by name from its C runtime, as the game's module does.
    HMODULE self = GetModuleHandleW(nullptr);
    void* foundMalloc = hostapi::FindImportedFunction(self, "malloc");
    void* foundFree = hostapi::FindImportedFunction(self, "free");
    ASSERT_NE(foundMalloc, nullptr);
    ASSERT_NE(foundFree, nullptr);
    EXPECT_EQ(ExportOfOwningModule(foundMalloc, "malloc"), foundMalloc);
    EXPECT_EQ(ExportOfOwningModule(foundFree, "free"), foundFree);
    EXPECT_EQ(hostapi::FindImportedFunction(self, "NoSuchImport"), nullptr);
    EXPECT_EQ(hostapi::FindImportedFunction(nullptr, "malloc"), nullptr);

    ASSERT_TRUE(hostapi::ResolveGameAllocatorFrom(self));
    EXPECT_EQ(reinterpret_cast<void*>(hostapi::GameMalloc()), foundMalloc);
    EXPECT_EQ(reinterpret_cast<void*>(hostapi::GameFree()), foundFree);
    void* block = hostapi::GameAllocate(5000);  // through the real runtime, large-block rule included
    ASSERT_NE(block, nullptr);
    hostapi::GameDeallocate(block, 5000);

    // kernel32 imports no malloc: the allocator in use stays as it was.
    EXPECT_FALSE(hostapi::ResolveGameAllocatorFrom(GetModuleHandleW(L"kernel32.dll")));
    EXPECT_EQ(reinterpret_cast<void*>(hostapi::GameMalloc()), foundMalloc);

    // Outside the game there is no game.dll, so nothing is found and nothing is allocated.
    hostapi::SetGameAllocator(nullptr, nullptr);
    EXPECT_FALSE(hostapi::ResolveGameAllocator());
    EXPECT_EQ(hostapi::GameAllocate(16), nullptr);
}

}  // namespace

namespace {

// A tree in the game library's layout, built by plain binary-search insertion (the walk reads no colours).
struct GameTree {
    using Map = mem::map<int, int>;
    using Node = Map::node;
    std::vector<std::unique_ptr<Node>> nodes;
    Node head{};
    std::uint64_t size = 0;
    alignas(Map) unsigned char map[sizeof(Map)];  // the game's map object: sentinel pointer, element count

    GameTree() {
        head.left = head.parent = head.right = &head;
        head.isNil = 1;
    }
    void Insert(int key) {
        auto node = std::make_unique<Node>(Node{&head, &head, &head, 0, 0, {key, key * 10}});
        Node* n = node.get();
        nodes.push_back(std::move(node));
        if (head.parent == &head) {
            head.parent = head.left = head.right = n;
        } else {
            Node* at = head.parent;
            for (;;) {
                Node*& child = key < at->value.first ? at->left : at->right;
                if (child == &head) {
                    child = n;
                    n->parent = at;
                    break;
                }
                at = child;
            }
            if (key < head.left->value.first) head.left = n;
            if (key > head.right->value.first) head.right = n;
        }
        ++size;
    }
    const Map& AsMap() {
        const Node* sentinel = &head;
        std::memcpy(map, &sentinel, sizeof sentinel);
        std::memcpy(map + 8, &size, sizeof size);
        return *reinterpret_cast<const Map*>(map);
    }
};

}  // namespace

TEST(GameMap, WalksEveryShapeOfTreeInKeyOrder) {
    const std::vector<std::vector<int>> insertions = {
        {}, {5}, {1, 2, 3, 4, 5}, {5, 4, 3, 2, 1}, {3, 1, 5, 2, 4}, {4, 2, 6, 1, 3, 5, 7}, {1, 5, 2, 4, 3},
    };
    for (const auto& keys : insertions) {
        SCOPED_TRACE(::testing::PrintToString(keys));
        GameTree tree;
        for (int key : keys) tree.Insert(key);
        std::vector<int> walked;
        for (const auto& [key, value] : tree.AsMap()) {
            EXPECT_EQ(value, key * 10);
            walked.push_back(key);
        }
        std::vector<int> sorted = keys;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(walked, sorted);
        EXPECT_EQ(tree.AsMap().size(), keys.size());
        EXPECT_EQ(tree.AsMap().empty(), keys.empty());
    }
}
