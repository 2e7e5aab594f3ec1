// Game.dll's markets for scenarios, and the items the game makes from an item record (mingw): see markets.h.
#define STANDIN_GAME_BUILD
#include "content/markets.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "items/items.h"
#include "runtime/standin_runtime.h"
#include "standin_objects.h"

// content/market_msvc.cpp
extern "C" void* Standin_MarketMake(const char* record, const char* table);
// Defined in market_msvc.cpp; these reach its Market and MarketData layouts.
extern "C" void Standin_MarketGoods(void* market, const char* record);
extern "C" void Standin_MarketEmpty(void* market);
extern "C" unsigned long long Standin_MarketCount(const void* market);
extern "C" unsigned long long Standin_MarketRecordAt(const void* market, unsigned long long i, char* out,
                                                    unsigned long long cap);

namespace {
// Byte read and reported by Standin_NoteRandomize.
constexpr size_t kItemRandomizeFlag = 0xa19;  // game: cleared before a new item is randomized
}

extern "C" void* Standin_ItemFromReplica(const char* record, unsigned long long n) {
    // record need not be terminated: exactly n bytes are taken. An empty record makes no item, and
    // any other makes an "Armor" item.
    const std::string base(record, n);
    return base.empty() ? nullptr : Standin_NewItem("Armor", base.c_str(), nullptr);
}

extern "C" void Standin_NoteRandomize(const void* item) {
    // The record name is a game string: size at +16, capacity at +24, and a pointer in the first 8
    // bytes when capacity is 16 or more.
    const char* name = static_cast<const char*>(item) + kObjectRecordName;
    uint64_t size = 0;
    uint64_t capacity = 0;
    std::memcpy(&size, name + 16, sizeof size);
    std::memcpy(&capacity, name + 24, sizeof capacity);
    const char* text = capacity >= 16 ? *reinterpret_cast<const char* const*>(name) : name;
    char note[160];
    // The name is cut to 120 characters so "|flag " and up to three digits fit in 160 bytes.
    // "records/a.dbr" with flag 1 becomes "records/a.dbr|flag 1".
    std::snprintf(note, sizeof note, "%.*s|flag %u", static_cast<int>(size < 120 ? size : 120), text,
                  static_cast<unsigned>(static_cast<const unsigned char*>(item)[kItemRandomizeFlag]));
    Standin_JournalNote(kStandinNote, "randomize", note);
}

STANDIN_MARKETS_API void* Standin_NewMarket(const char* record, const char* table) {
    return Standin_MarketMake(record, table);
}

STANDIN_MARKETS_API void Standin_AddMarketGoods(void* market, const char* record) {
    Standin_MarketGoods(market, record);
}

// Through the exported entry, where a hook lies: a call the compiler sees the body of may never reach it.
STANDIN_MARKETS_API void Standin_RefreshMarket(void* market, int32_t marketType) {
    using Refresh = void (*)(void*, const void*, unsigned, void*, int32_t);
    // The export is looked up in game.dll by its decorated name on every call, so a hook placed on
    // that entry sees the call.
    const auto refresh = reinterpret_cast<Refresh>(GetProcAddress(
        GetModuleHandleW(L"game.dll"), "?Refresh@MarketMiniMart@GAME@@UEAAXAEBVLoadTable@2@IAEAVRandomUniform@2@H@Z"));
    // Zeroed blocks stand in for the load table and random objects that Refresh takes by
    // reference; the unsigned argument is 7.
    alignas(16) unsigned char table[64] = {};
    alignas(16) unsigned char random[16] = {};
    refresh(market, table, 7, random, marketType);
}

STANDIN_MARKETS_API void Standin_SellOut(void* market) { Standin_MarketEmpty(market); }

STANDIN_MARKETS_API size_t Standin_MarketStockCount(const void* market) { return Standin_MarketCount(market); }

// Standin_MarketRecordAt returns length plus one for a found record, so an empty record name still
// counts as found.
STANDIN_MARKETS_API bool Standin_MarketStockRecord(const void* market, size_t i, char* out, size_t cap) {
    return Standin_MarketRecordAt(market, i, out, cap) != 0;
}
