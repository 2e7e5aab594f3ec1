// Drops and ground labels as scenarios write them: C++ over the drops group, for Ashvale.exe and for the game
// program that carries Kelvane's code itself (drops/drops_e2e.cpp).
#pragma once
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "items/item_fixtures.h"

// An item of the object manager as it drops: its class, classifications (whole item, base item, prefix, suffix),
// its full name (GetFullItemDescription) and affix tags.
struct DropItemSpec {
    const char* className = "ItemEquipment";
    const char* record = "records/items/standin/item.dbr";
    int whole = 0;
    int base = 0;
    int prefix = 0;
    int suffix = 0;
    const wchar_t* description = L"Item";
    const char* prefixTag = "";
    const char* suffixTag = "";
};
StandinItem NewDropItem(const DropItemSpec& spec);

// One label as the game drew it.
struct ShownLabel {
    uint32_t itemId = 0;
    std::wstring text;
    float widths[3] = {};
    float colour[4] = {};
};
void PrintTo(const ShownLabel& label, std::ostream* out);

// The items in the camera's view, each with its sort key, in the order given.
void PutInView(const std::vector<StandinItem>& items, const std::vector<uint32_t>& sortKeys);
// One frame of ground labels: the game's builder run through `build` (the function start-up found, or a program's
// own), then the game's drawing of its labels.
std::vector<ShownLabel> ShowGroundLabels(uint64_t (*build)(void* builder, uint64_t, uint64_t, uint64_t));

// The sounds played since journal entry `from`: "<record> volume <v> fields <a>,<b>,<c> play <x>,<y>".
std::vector<std::string> SoundsPlayed(uint64_t from);
