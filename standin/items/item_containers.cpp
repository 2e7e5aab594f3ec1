// The game's tooltip lines and strings handled as the game's own code handles them: compiled for the MSVC
// target, allocating from the game's C runtime. The items group's mingw code reaches them only through these.
#include "items/game_text_line.h"
#include "items/items_api.h"

extern "C" void* __cdecl memset(void*, int, size_t);
inline void* operator new(size_t, void* where) noexcept { return where; }

namespace {
typedef mem::vector<GAME::GameTextLine> Lines;
typedef std::basic_string<unsigned short> WString;

Lines& AsLines(void* p) { return *static_cast<Lines*>(p); }
const Lines& AsLines(const void* p) { return *static_cast<const Lines*>(p); }
size_t Count(const Lines& v) { return size_t(v.last - v.first); }
size_t Capacity(const Lines& v) { return size_t(v.end - v.first); }

// Full storage grows as the game library's vector does: to half again its capacity, or to what is needed.
void Grow(Lines& v) {
    const size_t count = Count(v);
    const size_t capacity = Capacity(v);
    size_t grown = capacity + capacity / 2;
    if (grown < count + 1) grown = count + 1;
    auto* fresh = static_cast<GAME::GameTextLine*>(si::game_allocate(grown * sizeof(GAME::GameTextLine)));
    // The library moves its strings; for these records that is their bytes, the old ones left to be dropped.
    if (count) memcpy(fresh, v.first, count * sizeof(GAME::GameTextLine));
    si::game_deallocate(v.first, capacity * sizeof(GAME::GameTextLine));
    v.first = fresh;
    v.last = fresh + count;
    v.end = fresh + grown;
}
}  // namespace

extern "C" void Standin_LinesPush(void* lines, const StandinTextLine* line) {
    Lines& v = AsLines(lines);
    if (v.last == v.end) Grow(v);
    GAME::GameTextLine* slot = v.last++;
    memset(slot, 0, sizeof *slot);
    slot->textClass = GAME::GameTextClass(line->textClass);
    new (&slot->text) WString(line->text, line->size);
    slot->flag = line->flag != 0;
    slot->image = static_cast<GAME::GraphicsTexture*>(const_cast<void*>(line->image));
}

extern "C" unsigned long long Standin_LinesCount(const void* lines) { return Count(AsLines(lines)); }

extern "C" void Standin_LinesAt(const void* lines, unsigned long long index, StandinTextLine* out) {
    const GAME::GameTextLine& line = AsLines(lines).first[index];
    out->textClass = line.textClass;
    out->flag = line.flag;
    out->image = line.image;
    out->text = line.text.data();
    out->size = line.text.size();
}

extern "C" void Standin_LinesDestroy(void* lines) {
    Lines& v = AsLines(lines);
    for (GAME::GameTextLine* p = v.first; p != v.last; ++p) p->text.~WString();
    si::game_deallocate(v.first, Capacity(v) * sizeof(GAME::GameTextLine));
    v.first = v.last = v.end = nullptr;
}

extern "C" void Standin_AssignString(void* string, const char* text, unsigned long long size) {
    static_cast<std::string*>(string)->assign(text, size);
}

extern "C" void Standin_StringView(const void* string, const char** text, unsigned long long* size) {
    const std::string* s = static_cast<const std::string*>(string);
    *text = s->data();
    *size = s->size();
}

extern "C" void Standin_AssignWString(void* string, const unsigned short* text, unsigned long long size) {
    static_cast<WString*>(string)->assign(text, size);
}

extern "C" void Standin_WStringView(const void* string, const unsigned short** text, unsigned long long* size) {
    const WString* s = static_cast<const WString*>(string);
    *text = s->data();
    *size = s->size();
}

extern "C" void Standin_DestroyWString(void* string) { static_cast<WString*>(string)->~WString(); }
