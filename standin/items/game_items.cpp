// Game.dll's items (mingw): the lines their tooltip builders give, their descriptions, classifications and
// replica records, and the game's tooltip code that shows them. The lines themselves are the game's records,
// made and freed by item_containers.cpp.
#define STANDIN_GAME_BUILD
#include <windows.h>

#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "items/items.h"
#include "objects/host_objects.h"
#include "runtime/standin_runtime.h"
#include "standin_objects.h"

namespace {

// Keeps what scenarios give each item object and serves it back when the game's exported item
// functions run, and drives those exported entries so that whatever hooks lie there run. Scenario
// setters fill `g_items`, keyed by object address; `Standin_BuildTooltip`,
// `Standin_ItemDescription`, `Standin_ItemClassification` and `Standin_FillReplicaInfo` read it
// back. `Standin_ShowTooltip` picks the most derived class with its own GetUIDisplayText and calls
// its exported entry. Each builder first calls its base class's entry, which comes back into
// `Standin_BuildTooltip`, and then appends its own stored lines. The lines collect in a zeroed
// 24-byte buffer treated as an empty game vector, go to the sink one by one, and are then
// destroyed.
struct StoredLine {
    int textClass;
    int flag;
    const void* image;
    std::wstring text;
};

// What a scenario gave an object. Keys of `lines` are builders, "Class::Member".
struct ItemFixture {
    // The transparent comparator lets `StoredLines` look a builder up by string_view without
    // building a std::string.
    std::map<std::string, std::vector<StoredLine>, std::less<>> lines;
    // While false, `Standin_ItemClassification` returns the caller's fallback instead of
    // `classification`.
    bool classified = false;
    int classification[4] = {};  // whole, base, prefix, suffix
    uint32_t seed = 0;
    uint32_t owner = 0;
};
// Keyed by object address; an entry appears on the first setter call, because each setter uses
// operator[].
std::map<const void*, ItemFixture> g_items;
// Given out by `Standin_NewItem` and advanced only after an object was actually made.
uint32_t g_nextItemId = 0x9001;  // below the ids the combat's characters take

// The builders a class's GetUIDisplayText runs first, as the game's classes call their base class.
struct BaseBuilder {
    std::string_view className;
    const char* base;
};
// Chains run through the exported entries. For example, ItemArtifactFormula's lines are preceded
// by ItemEquipment's, which are themselves preceded by Item's.
constexpr BaseBuilder kBaseBuilders[] = {
    {"ItemEquipment", "Item"},      {"ItemArtifactFormula", "ItemEquipment"},
    {"ItemArtifact", "Item"},       {"ItemRelic", "Item"},
    {"ItemEnchantment", "Item"},    {"ItemTransmuter", "Item"},
    {"OneShot_Potion", "Item"},     {"OneShot_Scroll", "Item"},
    {"ItemAttributeReset", "Item"}, {"ItemDevotionReset", "Item"},
};
// The classes that have a GetUIDisplayText of their own.
constexpr std::string_view kTooltipClasses[] = {
    "Item",           "ItemEquipment",      "ItemArtifactFormula", "ItemArtifact",
    "ItemRelic",      "ItemEnchantment",    "ItemTransmuter",      "OneShot_Potion",
    "OneShot_Scroll", "ItemAttributeReset", "ItemDevotionReset",   "ItemSet",
    "AttributePak",
};

// Every object's first virtual function returns its class record.
const standin::ClassRecord* ClassOf(const void* object) {
    using ClassOfFn = const standin::ClassRecord* (*)(const void*);
    // Reads the object's vtable pointer and calls slot 0, so the object must be a live polymorphic
    // game object.
    return (*static_cast<const ClassOfFn* const*>(object))[0](object);
}

// True for the object's own class and for any ancestor reached through `parent`.
bool IsKindOf(const void* object, std::string_view className) {
    for (const standin::ClassRecord* r = ClassOf(object); r != nullptr; r = r->parent)
        if (className == r->name) return true;
    return false;
}

// "Class::Member" of a decorated name "?Member@Class@GAME@@...".
std::string BuilderName(const char* fn) {
    // Example: "?GetUIDisplayText@ItemEquipment@GAME@@..." has its first '@' at 17, so the member
    // is name[1..16] and the class runs to the next '@', giving "ItemEquipment::GetUIDisplayText".
    const std::string_view name(fn);
    const size_t memberEnd = name.find('@');
    const size_t classEnd = name.find('@', memberEnd + 1);
    // Any name that doesn't fit this shape gives an empty string, which matches no stored lines.
    if (name.empty() || name[0] != '?' || memberEnd == std::string_view::npos || classEnd == std::string_view::npos)
        return {};
    return std::string(name.substr(memberEnd + 1, classEnd - memberEnd - 1)) +
           "::" + std::string(name.substr(1, memberEnd - 1));
}

// The exported entry the game's own code calls, where a hook would lie.
void* GameEntry(const std::string& decorated) {
    // Null when game.dll isn't loaded or doesn't export that name; callers check for null before
    // calling.
    return reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"game.dll"), decorated.c_str()));
}

using BuilderFn = void (*)(const void* self, void* lines);
// Builds the decorated name of a const member that takes a vector of GameTextLine by reference,
// which is the shape of every tooltip builder.
BuilderFn LineBuilder(std::string_view className, const char* member) {
    return reinterpret_cast<BuilderFn>(GameEntry("?" + std::string(member) + "@" + std::string(className) +
                                                 "@GAME@@UEBAXAEAV?$vector@VGameTextLine@GAME@@@mem@@@Z"));
}

// Null both when the object has no fixture and when it has none for this builder.
const std::vector<StoredLine>* StoredLines(const void* object, std::string_view builder) {
    const auto item = g_items.find(object);
    if (item == g_items.end()) return nullptr;
    const auto lines = item->second.lines.find(builder);
    return lines == item->second.lines.end() ? nullptr : &lines->second;
}

// The result borrows the wstring's buffer, so it stays valid only while the StoredLine lives
// unchanged. The cast relies on wchar_t being 16 bits on Windows.
StandinTextLine Plain(const StoredLine& line) {
    return {line.textClass, line.flag, line.image, reinterpret_cast<const unsigned short*>(line.text.data()),
            line.text.size()};
}

// Hands every line to the sink, then frees them as the game does once the tooltip is drawn.
void ReportAndFree(void* lines, StandinLineSink sink, void* context) {
    // Every line is reported before any of them is freed.
    const unsigned long long count = Standin_LinesCount(lines);
    for (unsigned long long i = 0; i < count; ++i) {
        StandinTextLine line;
        Standin_LinesAt(lines, i, &line);
        sink(context, &line);
    }
    Standin_LinesDestroy(lines);
}

template <class T>
T Read(const void* base, size_t offset) {
    T value;
    std::memcpy(&value, static_cast<const char*>(base) + offset, sizeof value);
    return value;
}

// Offsets of eight game strings in the replica record. Each string's size sits at +16 and its
// capacity at +24; size 0 with capacity 15 is an empty string in its inline buffer.
constexpr size_t kReplicaStrings[] = {0x08, 0x28, 0x48, 0x70, 0x90, 0xb0, 0xd8, 0x100};

}  // namespace

extern "C" void Standin_BuildTooltip(const char* fn, const void* self, void* lines) {
    const std::string builder = BuilderName(fn);
    const std::string_view className = std::string_view(builder).substr(0, builder.find(':'));
    // Base-class lines are pushed before this class's own lines, so they come first in the
    // tooltip.
    if (builder.ends_with("::GetUIDisplayText")) {
        for (const BaseBuilder& b : kBaseBuilders)
            if (b.className == className)
                if (BuilderFn base = LineBuilder(b.base, "GetUIDisplayText")) base(self, lines);
        // Weapons add their attribute lines after the Item lines that the chain above already
        // pushed.
        if (className == "ItemEquipment" && IsKindOf(self, "Weapon"))
            if (BuilderFn attributes = LineBuilder("Weapon", "CreateUIAttributeText")) attributes(self, lines);
    }
    // Without stored lines, a builder contributes only what its chain produced.
    if (const std::vector<StoredLine>* own = StoredLines(self, builder)) {
        for (const StoredLine& line : *own) {
            const StandinTextLine plain = Plain(line);
            Standin_LinesPush(lines, &plain);
        }
    }
}

extern "C" void Standin_ItemDescription(const char* fn, const void* self, void* result) {
    const std::vector<StoredLine>* lines = StoredLines(self, BuilderName(fn));
    // Only the first stored line is used as the description; with no lines, `result` is left as
    // the caller made it.
    if (lines == nullptr || lines->empty()) return;
    const std::wstring& text = lines->front().text;
    Standin_AssignWString(result, reinterpret_cast<const unsigned short*>(text.data()), text.size());
}

extern "C" int Standin_ItemClassification(const void* item, int which, int fallback) {
    const auto found = g_items.find(item);
    // Example: `which` 2 returns the prefix value; `which` 4 or an unclassified item returns
    // `fallback`.
    if (found == g_items.end() || !found->second.classified || which < 0 || which > 3) return fallback;
    return found->second.classification[which];
}

extern "C" void Standin_FillReplicaInfo(const void* item, void* replica) {
    // The caller makes the eight strings empty first, as the game's own callers do.
    for (size_t offset : kReplicaStrings) {
        // Bails out on the first string that is not empty, leaving all strings untouched.
        if (Read<uint64_t>(replica, offset + 16) != 0 || Read<uint64_t>(replica, offset + 24) != 15) {
            Standin_JournalNote(kStandinNote, "replica", "strings not made empty before GetItemReplicaInfo");
            return;
        }
    }
    const char* record = nullptr;
    unsigned long long size = 0;
    Standin_StringView(static_cast<const char*>(item) + standin::kItemRecord, &record, &size);
    // The first string copies the item's own record path.
    Standin_AssignString(static_cast<char*>(replica) + kReplicaStrings[0], record, size);
    // The other records long enough to live on the game's heap, for the caller to free.
    for (size_t i = 1; i < std::size(kReplicaStrings); ++i) {
        // For example, i 3 gives "records/standin/replica/part3.dbr", 33 characters, which is too
        // long for the 15-character inline buffer.
        const std::string text = "records/standin/replica/part" + std::to_string(i) + ".dbr";
        Standin_AssignString(static_cast<char*>(replica) + kReplicaStrings[i], text.data(), text.size());
    }
    const auto found = g_items.find(item);
    // An item without a fixture gets seed 0 and owner 0.
    const uint32_t seed = found != g_items.end() ? found->second.seed : 0;
    std::memcpy(static_cast<char*>(replica) + standin::kReplicaSeed, &seed, sizeof seed);
    const uint32_t id = Read<uint32_t>(item, kObjectId);
    std::memcpy(static_cast<char*>(replica) + standin::kReplicaObjectId, &id, sizeof id);
    const uint32_t owner = found != g_items.end() ? found->second.owner : 0;
    std::memcpy(static_cast<char*>(replica) + standin::kReplicaOwner, &owner, sizeof owner);
    // The same owner id fills both owner fields.
    std::memcpy(static_cast<char*>(replica) + standin::kReplicaOwnerA, &owner, sizeof owner);
}

extern "C" void Standin_ItemColorText(int classification, void* result) {
    constexpr const wchar_t* kColors[] = {L"{^w}", L"{^y}", L"{^g}", L"{^b}", L"{^p}"};
    // Any classification outside 0..4 falls back to the first colour code.
    const wchar_t* text = classification >= 0 && classification < 5 ? kColors[classification] : L"{^w}";
    Standin_AssignWString(result, reinterpret_cast<const unsigned short*>(text), std::wcslen(text));
}

STANDIN_ITEMS_API void* Standin_NewItem(const char* className, const char* record, uint32_t* id) {
    void* item = Standin_AddObject(className, g_nextItemId);
    if (item == nullptr) return nullptr;
    // The caller receives the id the object was made with, before the counter moves on.
    if (id != nullptr) *id = g_nextItemId;
    ++g_nextItemId;
    Standin_SetObjectString(item, standin::kItemRecord, record);
    return item;
}

STANDIN_ITEMS_API void Standin_SetObjectString(void* object, size_t offset, const char* text) {
    Standin_AssignString(static_cast<char*>(object) + offset, text, std::strlen(text));
}

STANDIN_ITEMS_API void Standin_SetItemLines(const void* object, const char* builder, const StandinTextLine* lines,
                                            size_t count) {
    // Replaces any lines set earlier for this builder and creates the fixture if needed.
    std::vector<StoredLine>& stored = g_items[object].lines[builder];
    stored.clear();
    for (size_t i = 0; i < count; ++i)
        stored.push_back({lines[i].textClass, lines[i].flag, lines[i].image,
                          std::wstring(reinterpret_cast<const wchar_t*>(lines[i].text), lines[i].size)});
}

STANDIN_ITEMS_API void Standin_SetItemClassification(const void* item, int whole, int base, int prefix, int suffix) {
    ItemFixture& fixture = g_items[item];
    fixture.classified = true;
    const int values[4] = {whole, base, prefix, suffix};
    std::memcpy(fixture.classification, values, sizeof values);
}

STANDIN_ITEMS_API void Standin_SetItemSeed(const void* item, uint32_t seed) { g_items[item].seed = seed; }

STANDIN_ITEMS_API void Standin_SetItemOwner(const void* item, uint32_t ownerId) { g_items[item].owner = ownerId; }

STANDIN_ITEMS_API bool Standin_ShowTooltip(void* object, StandinLineSink sink, void* context) {
    BuilderFn builder = nullptr;
    // Walks up from the object's own class; the first class found in `kTooltipClasses` that has an
    // exported entry ends the walk.
    for (const standin::ClassRecord* r = ClassOf(object); r != nullptr && builder == nullptr; r = r->parent)
        for (std::string_view c : kTooltipClasses)
            if (c == r->name) builder = LineBuilder(c, "GetUIDisplayText");
    if (builder == nullptr) return false;
    // A builder with nothing to add leaves the buffer empty, so the sink gets no lines.
    alignas(8) unsigned char lines[24] = {};  // an empty mem::vector
    builder(object, lines);
    ReportAndFree(lines, sink, context);
    return true;
}

STANDIN_ITEMS_API bool Standin_ShowSkillText(StandinLineSink sink, void* context) {
    using SkillTextFn = void (*)(void* lines);
    const auto build = reinterpret_cast<SkillTextFn>(
        GameEntry("?GenerateUISkillText@GameEngine@GAME@@SAXAEAV?$vector@VGameTextLine@GAME@@@mem@@@Z"));
    if (build == nullptr) return false;
    alignas(8) unsigned char lines[24] = {};
    build(lines);
    ReportAndFree(lines, sink, context);
    return true;
}

STANDIN_ITEMS_API bool Standin_ShowDescription(void* object, StandinLineSink sink, void* context) {
    // Weapon is tested before Armor; any other object uses Item's description.
    const char* className = IsKindOf(object, "Weapon") ? "Weapon" : IsKindOf(object, "Armor") ? "Armor" : "Item";
    using DescriptionFn = void* (*)(void* self, void* result, bool a, bool b);
    const auto describe = reinterpret_cast<DescriptionFn>(
        GameEntry("?GetGameDescription@" + std::string(className) +
                  "@GAME@@UEAA?AV?$basic_string@GU?$char_traits@G@std@@V?$allocator@G@2@@std@@_N0@Z"));
    if (describe == nullptr) return false;
    // Left uninitialised because the callee constructs the returned string in place.
    alignas(8) unsigned char result[32];  // constructed by the callee
    describe(object, result, true, false);
    StandinTextLine line{};
    Standin_WStringView(result, &line.text, &line.size);
    sink(context, &line);
    // Destroyed only after the sink has run, because `line.text` points into this string.
    Standin_DestroyWString(result);
    return true;
}
