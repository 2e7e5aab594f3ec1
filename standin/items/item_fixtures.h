// Items and their tooltips as scenarios write them (Ashvale.exe): C++ over the items group of Game.dll.
#pragma once
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

struct TooltipLine {
    int textClass = 0;
    std::wstring text;
    int flag = 0;
    const void* image = nullptr;
    bool operator==(const TooltipLine&) const = default;
};
using Tooltip = std::vector<TooltipLine>;
void PrintTo(const TooltipLine& line, std::ostream* out);

struct StandinItem {
    void* object = nullptr;
    uint32_t id = 0;
};

// A new item of the class ("Weapon", "ItemRelic", ...) with its record name.
StandinItem NewItem(const char* className, const char* record = "records/items/standin/item.dbr");
// The lines a builder ("ItemRelic::GetUIDisplayText", ...) gives for the object.
void SetLines(const void* object, const char* builder, const Tooltip& lines);
// The name tags of an item (game strings at the game's offsets).
struct NameTags {
    const char* prefix = "";
    const char* suffix = "";
    const char* base = "";
    const char* quality = "";
    const char* style = "";
};
void SetNameTags(void* item, const NameTags& tags);
void SetClassification(const void* item, int whole, int base, int prefix = 0, int suffix = 0);
// The result of a game function (a decorated-name fragment) for calls on this object only.
void SetObjectResult(const void* object, const char* key, uint64_t value);
void SetObjectResult(const void* object, const char* key, const void* pointer);
// The result of a float function (the game passes it back as a double's bits).
void SetObjectFloatResult(const void* object, const char* key, double value);
// A texture of the given height.
void* NewTexture(uint32_t height);

// The game's tooltip code: the lines a player sees, after which the game frees them.
Tooltip ShowTooltip(void* object);
Tooltip ShowSkillText();
std::wstring ShowDescription(void* object);
