// Game.dll's markets as the game's own code keeps them (clang, MSVC target): the stock is the game library's list of
// item records, its nodes and texts on the game's heap.
#include "content/content_impl.h"
#include "game_decls.h"

extern "C" {
size_t __cdecl strlen(const char*);
__declspec(dllimport) void Standin_JournalNote(int kind, const char* name, const char* text);
}

// Placement new is declared here because this file includes no standard headers that would provide
// it.
inline void* operator new(size_t, void* where) noexcept { return where; }

namespace {

constexpr int kNote = 5;  // the journal's kind for notes
// Standin_MarketGoods ignores goods beyond this count.
constexpr size_t kMaxGoods = 8;

// An item record (ItemReplicaInfo): eight texts, the seed and the owners.
struct Replica {
    unsigned char pad0[0x08];
    std::string base;    // 0x008
    std::string prefix;  // 0x028
    std::string suffix;  // 0x048
    unsigned int seed;   // 0x068
    unsigned int pad1;
    std::string text4;  // 0x070
    std::string text5;  // 0x090
    std::string text6;  // 0x0b0
    unsigned char pad2[0x08];
    std::string text7;  // 0x0d8
    unsigned char pad3[0x08];
    std::string text8;  // 0x100
    unsigned char pad4[0x18];
    unsigned int ownerA;  // 0x138
    unsigned int owner;   // 0x13c
};
static_assert(sizeof(Replica) == 0x140 && __builtin_offsetof(Replica, base) == 0x08 &&
                  __builtin_offsetof(Replica, text8) == 0x100,
              "item record layout");

// The stock is a circular doubly linked list around a sentinel; its length is kept separately in
// MarketData::count.
struct StockNode {
    StockNode* next;
    StockNode* prev;
    Replica value;
};

struct MarketData {
    unsigned char pad0[0x18];
    std::string record;  // 0x018
    unsigned char pad1[0xb8 - 0x38];
    StockNode* stock;         // 0x0b8: the sentinel
    unsigned long long count;  // 0x0c0
    // The goods after the game's fields are what Standin_MarketRestock copies into the stock.
    std::string goods[kMaxGoods];
    size_t goodsCount;
};
static_assert(__builtin_offsetof(MarketData, record) == 0x18 && __builtin_offsetof(MarketData, stock) == 0xb8,
              "market data layout");

struct Market {
    void* const* vtable;
    MarketData* data;  // 0x08
    // Slot 7 (MarketName) returns this name.
    std::string name;  // the table its goods come from
};

std::string Text(const char* text) { return std::string(text, strlen(text)); }

// The market's name into the caller's constructed string.
void MarketName(const Market* market, std::string* name) { *name = market->name; }
// Every slot except slot 7 points here and only journals that it was reached.
void OtherSlot(const Market*) { Standin_JournalNote(kNote, "market", "a virtual function the stand-in lacks"); }

void* const kMarketTable[8] = {
    reinterpret_cast<void*>(&OtherSlot), reinterpret_cast<void*>(&OtherSlot), reinterpret_cast<void*>(&OtherSlot),
    reinterpret_cast<void*>(&OtherSlot), reinterpret_cast<void*>(&OtherSlot), reinterpret_cast<void*>(&OtherSlot),
    reinterpret_cast<void*>(&OtherSlot), reinterpret_cast<void*>(&MarketName)};

template <class T>
T* Make() {
    // The object is value-initialized in malloc'd memory, so its strings start empty and its
    // counts start at zero.
    return new (malloc(sizeof(T))) T();
}

void Append(MarketData& data, const std::string& record) {
    StockNode* node = static_cast<StockNode*>(malloc(sizeof(StockNode)));
    new (&node->value) Replica();
    node->value.base = record;
    // The node goes in before the sentinel, which is the tail, so the stock keeps the order of
    // appending.
    node->next = data.stock;
    node->prev = data.stock->prev;
    data.stock->prev->next = node;
    data.stock->prev = node;
    ++data.count;
}

MarketData& DataOf(const void* market) { return *static_cast<const Market*>(market)->data; }

}  // namespace

extern "C" void* Standin_MarketMake(const char* record, const char* table) {
    Market* market = static_cast<Market*>(malloc(sizeof(Market)));
    market->vtable = kMarketTable;
    new (&market->name) std::string(Text(table));
    market->data = nullptr;
    // A market without data is accepted by every function below, which treats it as empty: count 0
    // and no records.
    if (record == nullptr) return market;  // a market the game has not made the data of yet
    market->data = Make<MarketData>();
    market->data->record = Text(record);
    // Only the sentinel's next and prev are used; its Replica is never constructed.
    StockNode* sentinel = static_cast<StockNode*>(malloc(sizeof(StockNode)));
    sentinel->next = sentinel->prev = sentinel;
    market->data->stock = sentinel;
    return market;
}

extern "C" void Standin_MarketGoods(void* market, const char* record) {
    if (static_cast<Market*>(market)->data == nullptr) return;
    MarketData& data = DataOf(market);
    if (data.goodsCount < kMaxGoods) data.goods[data.goodsCount++] = Text(record);
}

extern "C" void Standin_MarketRestock(void* market) {
    if (static_cast<Market*>(market)->data == nullptr) return;
    MarketData& data = DataOf(market);
    // Restocking happens only when the stock is empty. With goods A and B, the first call gives
    // stock A, B and count 2, and later calls change nothing until Standin_MarketEmpty.
    if (data.count != 0) return;
    for (size_t i = 0; i < data.goodsCount; ++i) Append(data, data.goods[i]);
}

extern "C" void Standin_MarketEmpty(void* market) {
    if (static_cast<Market*>(market)->data == nullptr) return;
    MarketData& data = DataOf(market);
    StockNode* sentinel = data.stock;
    for (StockNode* node = sentinel->next; node != sentinel;) {
        StockNode* next = node->next;
        // Each node's Replica is destroyed before its memory is freed; the goods list is kept so
        // the market can be restocked.
        node->value.~Replica();
        free(node);
        node = next;
    }
    sentinel->next = sentinel->prev = sentinel;
    data.count = 0;
}

extern "C" unsigned long long Standin_MarketCount(const void* market) {
    return static_cast<const Market*>(market)->data == nullptr ? 0 : DataOf(market).count;
}

extern "C" unsigned long long Standin_MarketRecordAt(const void* market, unsigned long long i, char* out,
                                                    unsigned long long cap) {
    if (static_cast<const Market*>(market)->data == nullptr) return 0;
    const MarketData& data = DataOf(market);
    const StockNode* node = data.stock->next;
    // The walk stops at the sentinel, so an index past the end returns 0.
    for (; i != 0 && node != data.stock; --i) node = node->next;
    if (node == data.stock || cap == 0) return 0;
    const std::string& base = node->value.base;
    const size_t n = base.size() < cap - 1 ? base.size() : cap - 1;
    memcpy(out, base.data(), n);
    out[n] = 0;
    // Length plus one keeps an empty base distinct from not found. A 13-character base with cap 8
    // copies 7 characters and returns 8.
    return n + 1;
}
