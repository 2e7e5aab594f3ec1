/*
 * Gives scenarios a C++ face over the items group's plain C exports. The setters turn test-side
 * values (wide strings, tag structs, doubles, pointers) into the plain records, offsets and 64-bit
 * results those exports take. The Show functions run the game's tooltip code with Collect as the
 * sink, so each reported line is copied into a Tooltip before the game frees its own lines.
 * PrintTo renders a line for test failure output.
 */
#include "items/item_fixtures.h"

#include <cstring>
#include <deque>

#include "items/items.h"
#include "runtime/standin_runtime.h"

namespace {

// The line's text points into the game's line, so it is copied into a std::wstring here; the
// reinterpretation relies on wchar_t being 16 bits, as on Windows.
void Collect(void* context, const StandinTextLine* line) {
    static_cast<Tooltip*>(context)->push_back({line->textClass,
                                               std::wstring(reinterpret_cast<const wchar_t*>(line->text), line->size),
                                               line->flag, line->image});
}

}  // namespace

// Newlines are shown as the two characters \n and non-ASCII units as '?', so L"Fire\nDamage"
// prints as "Fire\nDamage" on one line.
void PrintTo(const TooltipLine& line, std::ostream* out) {
    std::string text;
    for (wchar_t c : line.text) {
        if (c == L'\n')
            text += "\\n";
        else
            text += c < 0x80 ? static_cast<char>(c) : '?';
    }
    *out << "{" << line.textClass << ", \"" << text << "\", flag " << line.flag << ", image " << line.image << "}";
}

StandinItem NewItem(const char* className, const char* record) {
    StandinItem item;
    item.object = Standin_NewItem(className, record, &item.id);
    return item;
}

// The plain records point into the strings of `lines` rather than copying them, so `lines` must
// stay alive for the whole call.
void SetLines(const void* object, const char* builder, const Tooltip& lines) {
    std::vector<StandinTextLine> plain;
    for (const TooltipLine& line : lines)
        plain.push_back({line.textClass, line.flag, line.image,
                         reinterpret_cast<const unsigned short*>(line.text.data()), line.text.size()});
    Standin_SetItemLines(object, builder, plain.data(), plain.size());
}

void SetNameTags(void* item, const NameTags& tags) {
    Standin_SetObjectString(item, standin::kItemPrefixTag, tags.prefix);
    Standin_SetObjectString(item, standin::kItemSuffixTag, tags.suffix);
    Standin_SetObjectString(item, standin::kItemBaseTag, tags.base);
    Standin_SetObjectString(item, standin::kItemQualityTag, tags.quality);
    Standin_SetObjectString(item, standin::kItemStyleTag, tags.style);
}

void SetClassification(const void* item, int whole, int base, int prefix, int suffix) {
    Standin_SetItemClassification(item, whole, base, prefix, suffix);
}

// The export takes the key before the object; the order is swapped here.
void SetObjectResult(const void* object, const char* key, uint64_t value) {
    Standin_SetObjectResult(key, object, value);
}

void SetObjectResult(const void* object, const char* key, const void* pointer) {
    Standin_SetObjectResult(key, object, reinterpret_cast<uint64_t>(pointer));
}

// Results travel as 64-bit integers, so the double's bits are carried unchanged; 1.5 goes as
// 0x3FF8000000000000.
void SetObjectFloatResult(const void* object, const char* key, double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    Standin_SetObjectResult(key, object, bits);
}

void* NewTexture(uint32_t height) {
    struct Texture {
        unsigned char bytes[64];
    };
    // A deque never moves its elements on emplace_back, so addresses handed out earlier stay
    // valid; each texture is 64 zeroed bytes whose address keys its GetHeight result.
    static std::deque<Texture> textures;  // they stay where they are for the whole run
    void* texture = &textures.emplace_back();
    Standin_SetObjectResult("?GetHeight@GraphicsTexture@GAME@@", texture, height);
    return texture;
}

Tooltip ShowTooltip(void* object) {
    Tooltip lines;
    Standin_ShowTooltip(object, &Collect, &lines);
    return lines;
}

Tooltip ShowSkillText() {
    Tooltip lines;
    Standin_ShowSkillText(&Collect, &lines);
    return lines;
}

// Only the first line's text is kept; no lines at all (for example, no builder) gives an empty
// string.
std::wstring ShowDescription(void* object) {
    Tooltip lines;
    Standin_ShowDescription(object, &Collect, &lines);
    return lines.empty() ? std::wstring() : lines.front().text;
}
