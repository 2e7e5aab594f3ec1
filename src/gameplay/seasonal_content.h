// Seasonal content on 31 October (`IsHalloween`): the seasonal hat for sale at one merchant, and a pumpkin with a
// light, an effect and a sound where the player kills a nemesis or a boss. (The hat's night lines in its tooltip are
// item_tooltips.h's.)
//
// Settings read: none.
#pragma once

#include <cstdint>
#include <string_view>

#include "hostapi/game_types.h"

inline constexpr std::string_view kSeasonalMarketRecord = "records/creatures/npcs/merchants/merchanttbl_a02.dbr";
inline constexpr std::string_view kSeasonalMarketTable = "marketStaticTable";

// Replaces MarketMiniMart::Refresh (hook row 65): the game's refresh, then on 31 October the hat joins the stock of
// the seasonal market's static table when it is not there yet. Game's main thread.
void Hook_MarketMiniMart_Refresh(GAME::MarketMiniMart* market, const GAME::LoadTable& table, std::uint32_t seed,
                                 GAME::RandomUniform& random, std::int32_t marketType) noexcept;

// On 31 October, outside the endless dungeon and outside game mode 1: a pumpkin of four kinds, turned and scaled at
// random, at the monster's place, a candle beside the three seasonal ones, an effect above it and a sound. Called by
// the kill classification for each counted nemesis and boss. Game's main thread.
void SpawnSeasonalDecoration(GAME::Monster* monster) noexcept;
