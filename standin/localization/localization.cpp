// Engine.dll's localisation (mingw): the localization manager, its language files and its two tag tables, behind
// LocalizationManager's exports. The tables themselves are the game library's (tag_table.cpp). No function-local
// statics here: their guards would take the threads library's memory, which this module's heap (the game's) does
// not own.
#define STANDIN_ENGINE_BUILD
#include "localization/localization.h"

#include <windows.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "localization/localization_impl.h"
#include "runtime/standin_runtime.h"
#include "standin_objects.h"

extern "C" {
// localization/tag_table.cpp (MSVC target)
void Standin_TagMapInit(void* map);
void Standin_TagMapClear(void* map);
void Standin_TagMapAdd(void* map, const char* tag, size_t n, const unsigned short* text, size_t textLength);
void Standin_TagMapSet(void* map, const char* tag, size_t n, const unsigned short* text, size_t textLength);
const unsigned short* Standin_TagMapFind(const void* map, const char* tag, size_t n, size_t* length);
size_t Standin_TagMapSize(const void* map);
size_t Standin_TagMapCheck(const void* map, char* why, size_t cap);
void Standin_ConstructGameString(void* where, const char* text, size_t n);
void Standin_AssignGameString(void* where, const char* text, size_t n);
void Standin_DestroyGameString(void* where);
}

namespace {

namespace sl = standin::localization;

// Allocated once by Standin_SetupLocalization; the exports below that use it need that call to
// have run first.
char* g_manager = nullptr;

// Partition 0 feeds the first tag table and partition 2 the second, in the order the sources were
// added (see Standin_LoadTags).
struct TextSource {
    int partition;
    std::string folder;
};
std::vector<TextSource> g_sources;

// The game hands out texts that stay valid for a while: a few buffers in turn.
constexpr size_t kTextUnits = 2048;
// A text returned by Standin_Localize stays intact until eight more calls have been made.
// g_nextText wraps at 2^32, which 8 divides, so the rotation stays even.
wchar_t g_texts[8][kTextUnits];
unsigned g_nextText;

char* Table(void* manager, bool second) { return static_cast<char*>(manager) + (second ? sl::kModTags : sl::kTags); }

using standin::Get;

// Reads the game string as laid out: size at +16, capacity at +24; a capacity below 16 means the
// text lies inline rather than behind the pointer at +0.
std::string LanguageName(const void* manager) {
    const char* s = static_cast<const char*>(manager) + sl::kLanguageName;
    const char* text = Get<uint64_t>(s, 24) < 16 ? s : Get<const char*>(s, 0);
    return std::string(text, Get<uint64_t>(s, 16));
}

// The first call only measures the UTF-16 length; the second fills a buffer of exactly that size.
std::wstring Utf8ToUtf16(const std::string& text) {
    if (text.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return wide;
}

// Each "tag=text" line adds one entry. Empty lines, lines starting with '#', and lines with no '='
// or with '=' first are skipped. The count is of lines added, so a repeated tag still counts
// twice. A missing file adds nothing and returns 0.
size_t ReadLanguageFile(void* table, const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return 0;
    size_t added = 0;
    char line[2048];
    while (std::fgets(line, sizeof line, f)) {
        std::string s(line);
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
        const size_t eq = s.find('=');
        if (s.empty() || s[0] == '#' || eq == std::string::npos || eq == 0) continue;
        std::string text;
        for (size_t i = eq + 1; i < s.size(); ++i) {
            // Only a backslash before 'n' is an escape: "a=One\nTwo" gives "One", a newline, then
            // "Two". Any other backslash is kept.
            if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
                text += '\n';
                ++i;
            } else {
                text += s[i];
            }
        }
        const std::wstring wide = Utf8ToUtf16(text);
        // The tag is the first eq bytes of the line, passed with its length and not terminated.
        Standin_TagMapAdd(table, s.data(), eq, reinterpret_cast<const unsigned short*>(wide.data()), wide.size());
        ++added;
    }
    std::fclose(f);
    return added;
}

// The text of `tag`, or null.
const unsigned short* FindText(void* manager, const char* tag, size_t* length) {
    // The first table is searched before the second, so its text wins when both hold the same tag.
    if (manager == nullptr || tag == nullptr) return nullptr;
    const size_t n = std::strlen(tag);
    if (const unsigned short* text = Standin_TagMapFind(Table(manager, false), tag, n, length)) return text;
    return Standin_TagMapFind(Table(manager, true), tag, n, length);
}

// Each byte of the tag is widened by value, not decoded, so non-ASCII UTF-8 tags come out as
// separate units.
std::wstring MissingText(const char* tag) {
    const std::string key = tag != nullptr ? tag : "";
    return L"Tag not found: " + std::wstring(key.begin(), key.end());
}

std::wstring TextOf(void* manager, const char* tag) {
    size_t length = 0;
    const unsigned short* found = FindText(manager, tag, &length);
    return found != nullptr ? std::wstring(reinterpret_cast<const wchar_t*>(found), length) : MissingText(tag);
}

// The wide text at `arg` as the game's wide formats read one: 16-bit units up to a zero unit. A narrow text read
// so turns into other characters, as it would in the game.
std::wstring WideArgument(const char* arg) {
    std::wstring text;
    if (arg == nullptr) return text;
    // Reads at most kTextUnits units; memcpy allows the argument to be unaligned.
    for (size_t i = 0; i < kTextUnits; ++i) {
        unsigned short unit;
        std::memcpy(&unit, arg + 2 * i, sizeof unit);
        if (unit == 0) break;
        text += static_cast<wchar_t>(unit);
    }
    return text;
}

// A text with "%t" is formatted as the game's wide formats are: "%s" and "%ls" copy a wide text, "%hs" a narrow
// one, and "%t" puts in the text of a narrow tag. The arguments lie eight bytes apart, as a call passes them.
std::wstring FormatWithTags(void* manager, const std::wstring& format, const char* args) {
    enum Kind { Wide, Narrow, Tag };
    struct Directive {
        const wchar_t* text;
        Kind kind;
    };
    static constexpr Directive kDirectives[] = {{L"%s", Wide}, {L"%ls", Wide}, {L"%hs", Narrow}, {L"%t", Tag}};
    std::wstring text;
    for (size_t i = 0; i < format.size(); ++i) {
        const Directive* found = nullptr;
        for (const Directive& d : kDirectives)
            if (format.compare(i, std::wcslen(d.text), d.text) == 0) found = &d;
        if (found == nullptr) {
            text += format[i];
            continue;
        }
        const char* arg = nullptr;
        std::memcpy(&arg, args, sizeof arg);
        // Each directive consumes one 8-byte slot. For L"Hits %t for %s", the first slot is a
        // narrow tag pointer, which is looked up, and the second is a wide text pointer.
        args += 8;
        if (found->kind == Wide) {
            text += WideArgument(arg);
        } else {
            const std::string narrow = arg != nullptr ? arg : "";
            text += found->kind == Narrow ? std::wstring(narrow.begin(), narrow.end()) : TextOf(manager, narrow.c_str());
        }
        // Skips the rest of the directive; for "%hs", i advances by 2 here and by 1 in the loop.
        i += std::wcslen(found->text) - 1;
    }
    return text;
}
// The manager's table of virtual functions (read-only, as the game's): the second slot is called once a mod's
// databases are loaded; the others do nothing here.
void ManagerSlot(void*) {}
void ModDatabasesLoaded(void*) { Standin_JournalNote(kStandinNote, "localization", "mod databases loaded"); }
// Copied into the manager's first eight bytes, so the manager's virtual calls land in these four
// functions.
void* const kManagerVTable[4] = {reinterpret_cast<void*>(&ManagerSlot), reinterpret_cast<void*>(&ModDatabasesLoaded),
                                 reinterpret_cast<void*>(&ManagerSlot), reinterpret_cast<void*>(&ManagerSlot)};

// Resolves the export by its decorated name in the loaded engine.dll, so the call goes through the
// exported entry.
template <class Fn>
Fn EngineExport(const char* name) {
    return reinterpret_cast<Fn>(GetProcAddress(GetModuleHandleW(L"engine.dll"), name));
}

}  // namespace

// Only the first call allocates: VirtualAlloc commits 0x200 zeroed bytes, then the vtable pointer,
// the language "English" and both tables are put in place. Every call re-registers the Instance
// result.
void Standin_SetupLocalization() {
    if (g_manager == nullptr) {
        g_manager = static_cast<char*>(VirtualAlloc(nullptr, 0x200, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
        void* const* table = kManagerVTable;
        std::memcpy(g_manager, &table, sizeof table);
        Standin_ConstructGameString(g_manager + sl::kLanguageName, "English", 7);
        Standin_TagMapInit(Table(g_manager, false));
        Standin_TagMapInit(Table(g_manager, true));
    }
    Standin_SetResult("?Instance@LocalizationManager@GAME@@", reinterpret_cast<uint64_t>(g_manager));
}

void Standin_AddTextSource(int partition, const char* folder) { g_sources.push_back({partition, folder}); }

// Walking backwards keeps erase from skipping the next entry, and `i-- > 0` ends cleanly on an
// empty list.
void Standin_RemoveMountedFolders(int partition) {
    for (size_t i = g_sources.size(); i-- > 0;)
        if (g_sources[i].partition == partition) g_sources.erase(g_sources.begin() + static_cast<ptrdiff_t>(i));
}

size_t Standin_MountedFolderCount() { return g_sources.size(); }
// `i` must be below Standin_MountedFolderCount; the pointer holds only until g_sources changes.
const char* Standin_MountedFolder(size_t i) { return g_sources[i].folder.c_str(); }

// Sets the tag in the first table, whose text Standin_Localize prefers.
STANDIN_LOCALIZATION_API void Standin_SetTagText(const char* tag, const wchar_t* text) {
    Standin_TagMapSet(Table(g_manager, false), tag, std::strlen(tag), reinterpret_cast<const unsigned short*>(text),
                      text != nullptr ? std::wcslen(text) : 0);
}

STANDIN_LOCALIZATION_API void* Standin_LocalizationManager() { return g_manager; }

STANDIN_LOCALIZATION_API void Standin_SetThousandsField(int value) {
    std::memcpy(g_manager + sl::kThousands, &value, sizeof value);
}

// Builds a 32-byte game string on the stack, laid out as LanguageName reads one, and calls the
// export so a hook on it sees the call. The string is destroyed afterwards.
STANDIN_LOCALIZATION_API void Standin_GameReloadLanguage(const char* language) {
    const auto reload = EngineExport<void (*)(void*, const void*)>(
        "?ReloadLanguage@LocalizationManager@GAME@@QEAAXAEBV?$basic_string@DU?$char_traits@D@std@@V?$allocator@D@2@"
        "@std@@@Z");
    alignas(8) unsigned char name[32];
    Standin_ConstructGameString(name, language, std::strlen(language));
    reload(g_manager, name);
    Standin_DestroyGameString(name);
}

STANDIN_LOCALIZATION_API size_t Standin_TagTableSize(int second) {
    return Standin_TagMapSize(Table(g_manager, second));
}

STANDIN_LOCALIZATION_API size_t Standin_TagTableFault(int second, char* why, size_t cap) {
    return Standin_TagMapCheck(Table(g_manager, second), why, cap);
}

// ---- behind the exports

extern "C" const unsigned short* Standin_Localize(void* manager, const char* tag, char* args) {
    // Missing tags are never formatted: they are copied as "Tag not found: " plus the tag, even
    // when args are given.
    wchar_t* out = g_texts[g_nextText++ % 8];
    size_t length = 0;
    const unsigned short* found = FindText(manager, tag, &length);
    const std::wstring text = found != nullptr ? std::wstring(reinterpret_cast<const wchar_t*>(found), length)
                                               : MissingText(tag);
    // A found text containing "%t" goes through FormatWithTags. Other texts with args go to
    // vswprintf, reading args as the va_list (a char pointer on Windows). All results are cut to
    // 2047 units.
    if (found != nullptr && args != nullptr && text.find(L"%t") != std::wstring::npos) {
        std::wcsncpy(out, FormatWithTags(manager, text, args).c_str(), kTextUnits - 1);
        out[kTextUnits - 1] = L'\0';
    } else if (found != nullptr && args != nullptr) {
        std::vswprintf(out, kTextUnits, text.c_str(), reinterpret_cast<va_list>(args));
    } else {
        std::wcsncpy(out, text.c_str(), kTextUnits - 1);
        out[kTextUnits - 1] = L'\0';
    }
    return reinterpret_cast<const unsigned short*>(out);
}

// Copies at most cap units with no terminator and returns the number copied.
extern "C" unsigned long long Standin_ManagerText(void* manager, const char* tag, unsigned short* out,
                                                 unsigned long long cap) {
    size_t length = 0;
    const unsigned short* found = FindText(manager, tag, &length);
    const std::wstring missing = found == nullptr ? MissingText(tag) : std::wstring();
    if (found == nullptr) {
        found = reinterpret_cast<const unsigned short*>(missing.data());
        length = missing.size();
    }
    if (length > cap) length = cap;
    std::memcpy(out, found, length * sizeof *out);
    return length;
}

// Clears the table, then rebuilds it. The first table reads text\<language>.txt, then that file in
// each partition-0 source. The second table reads only partition-2 sources. The journal note is
// "table|count": two partition-2 folders of three lines each give "1|6".
extern "C" void Standin_LoadTags(void* manager, bool second) {
    if (manager == nullptr) return;
    void* table = Table(manager, second);
    Standin_TagMapClear(table);
    const std::string file = "text\\" + LanguageName(manager) + ".txt";
    size_t added = second ? 0 : ReadLanguageFile(table, file);
    for (const TextSource& s : g_sources)
        if (s.partition == (second ? 2 : 0)) added += ReadLanguageFile(table, s.folder + "\\" + file);
    char note[64];
    std::snprintf(note, sizeof note, "%d|%zu", second ? 1 : 0, added);
    Standin_JournalNote(kStandinNote, "tags", note);
}

extern "C" void Standin_ReloadLanguage(void* manager, const char* name, unsigned long long n) {
    if (manager == nullptr) return;
    // The name is stored before the loads, so LanguageName builds the new file path inside
    // Standin_LoadTags.
    Standin_AssignGameString(static_cast<char*>(manager) + sl::kLanguageName, name, n);
    const std::string language(name, n);
    Standin_JournalNote(kStandinNote, "language", language.c_str());
    // The game's own calls, through its exported entry: a hook on it sees them.
    const auto loadTags = EngineExport<void (*)(void*, bool)>("?LoadTags@LocalizationManager@GAME@@AEAAX_N@Z");
    loadTags(manager, false);
    loadTags(manager, true);
}
