// Merchants' markets of the stand-in game (Game.dll: content/game_market.cpp, and content/market_msvc.cpp for what
// the game's own code does with its library's strings and lists): a market with its data, the market record's name
// and its stock, a list of item records (ItemReplicaInfo) in the game library's layout on the game's heap. The
// game's refresh restocks an empty market with its goods and leaves a stocked one as it is; selling out empties it,
// every node and text going back to the game's heap. Items made from a record (Item::CreateItem) are armour of the
// object manager, and their randomizing is journalled as a note "randomize" ("record|flag n", n the item's byte at
// + 0xa19 then).
//
// Offsets marked "game" are the game's; the others are the stand-in's choice.
#pragma once
#include <cstddef>
#include <cstdint>

#ifdef STANDIN_GAME_BUILD
#define STANDIN_MARKETS_API extern "C" __declspec(dllexport)
#else
#define STANDIN_MARKETS_API extern "C" __declspec(dllimport)
#endif

namespace standin::markets {
// The market (game: its data; its name getter is its virtual function at table offset 0x38).
constexpr size_t kMarketData = 0x08;
constexpr size_t kMarketNameSlot = 0x38;
// The market's data (game): the market record's name, the stock's sentinel and count.
constexpr size_t kDataRecord = 0x18;
constexpr size_t kDataStock = 0xb8;
constexpr size_t kDataStockCount = 0xc0;
// An item record of the stock (game): the base record's name at + 0x08 of the record.
constexpr size_t kReplicaBaseRecord = 0x08;
}  // namespace standin::markets

// A market of the market record `record` whose goods come from the table `table`, with no stock yet; with a null
// record, a market whose data the game has not made yet (+ 0x08 null).
STANDIN_MARKETS_API void* Standin_NewMarket(const char* record, const char* table);
// A record the market stocks when the game restocks it.
STANDIN_MARKETS_API void Standin_AddMarketGoods(void* market, const char* record);
// The game refreshes the market (MarketMiniMart::Refresh through its entry) with this market type.
STANDIN_MARKETS_API void Standin_RefreshMarket(void* market, int32_t marketType);
// Everything is sold: the stock is emptied on the game's heap.
STANDIN_MARKETS_API void Standin_SellOut(void* market);
// The stock: how many records, and the base record of the i-th (cut to fit); false past the end.
STANDIN_MARKETS_API size_t Standin_MarketStockCount(const void* market);
STANDIN_MARKETS_API bool Standin_MarketStockRecord(const void* market, size_t i, char* out, size_t cap);
