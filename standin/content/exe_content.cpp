// Ashvale.exe's side of the content group: the game's start once Kelvane is in, the files a scenario asks for,
// the list of hero records (found by pattern) and what scenarios read of the tables and the Lua state.
#include <windows.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "content/game_content.h"
#include "frames/game_frames.h"
#include "localization/localization.h"
#include "objects/host_objects.h"
#include "runtime/journal_reading.h"
#include "runtime/standin_runtime.h"
#include "startup/startup_knobs.h"

namespace {

// Paths given as --delete-after-load=, kept until Standin_StartGame removes them.
std::vector<std::string> g_goneAfterLoad;

template <class Fn>
Fn Export(const wchar_t* module, const char* name) {
    return reinterpret_cast<Fn>(GetProcAddress(GetModuleHandleW(module), name));
}

// A path of the command line: "%XX" bytes decoded, then read as UTF-8, so that a name beyond ASCII is the one meant.
std::filesystem::path CommandLinePath(const char* arg) {
    // UTF-8 never yields more UTF-16 units than bytes, so the buffer is large enough; the resize
    // trims it to the count written, and a failed conversion leaves an empty path. For example
    // "caf%C3%A9" decodes to 5 bytes and 4 wide characters.
    const std::string bytes = Standin_PercentDecoded(arg);
    std::wstring wide(bytes.size(), L'\0');
    wide.resize(static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()),
                                                        wide.data(), static_cast<int>(wide.size()))));
    return wide;
}

void* LuaState() {
    void* L = nullptr;
    // The Lua state is the first pointer-sized field of the Lua manager, the field
    // Standin_LuaStateSetup fills when it makes one.
    std::memcpy(&L, Standin_HostObjects()->luaManager, sizeof L);
    return L;
}

}  // namespace

// Errors from the file system go into ec and are ignored, so a failed make or delete does not stop
// the remaining arguments.
void Standin_PrepareContent(int argc, char** argv) {
    namespace fs = std::filesystem;
    for (int i = 1; i < argc; ++i) {
        std::error_code ec;
        if (std::strncmp(argv[i], "--make=", 7) == 0) {
            const fs::path path = CommandLinePath(argv[i] + 7);
            // The trailing slash is tested on the raw argument: "--make=a/b/" makes folders, while
            // "--make=a/b.txt" makes a's folders and opens b.txt for appending, creating it empty
            // without truncating an existing one.
            if (!path.empty() && argv[i][std::strlen(argv[i]) - 1] == '/') {
                fs::create_directories(path, ec);
            } else {
                fs::create_directories(fs::path(path).parent_path(), ec);
                std::ofstream(path, std::ios::app);
            }
        } else if (std::strncmp(argv[i], "--delete=", 9) == 0) {
            // Unlike --make=, this path is used as given, with no percent decoding.
            fs::remove_all(argv[i] + 9, ec);
        } else if (std::strncmp(argv[i], "--delete-after-load=", 20) == 0) {
            g_goneAfterLoad.emplace_back(argv[i] + 20);
        }
    }
}

void Standin_StartGame() {
    // These removals run before the engine loads its database, so the loads see the files gone.
    for (const std::string& path : g_goneAfterLoad) {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    const StandinHostObjects* o = Standin_HostObjects();
    // Order matters: database first, then language and console, then the Lua set-up, which gives
    // the Lua manager the state LuaState later reads.
    Export<void (*)(void*)>(L"engine.dll", "?LoadMainDatabase@Engine@GAME@@AEAAXXZ")(o->engine);
    Standin_GameReloadLanguage("English");
    Standin_ConsoleInit(nullptr, 0, 0, 0);
    Export<uint64_t (*)(void*, uint64_t, uint64_t, uint64_t)>(L"engine.dll", "Standin_LuaStateSetup")(o->luaManager, 0,
                                                                                                   0, 0);
}

// The game's list of hero records (found by pattern): the list a scenario set up. Kelvane knows nothing of its
// arguments; the game call records each as it arrived (floats as doubles).
extern "C" __declspec(dllexport) __attribute__((noipa)) uint64_t Standin_HeroRecordList(void* gameState,
                                                                                       uint32_t difficulty,
                                                                                       float chance, uint64_t seed,
                                                                                       double scale, uint32_t level,
                                                                                       float weight) {
    // Reinterprets a double's bits as an integer, so each float argument is widened to double
    // first; 0.5f is stored as 0x3FE0000000000000.
    const auto bits = [](double d) {
        uint64_t b;
        std::memcpy(&b, &d, sizeof b);
        return b;
    };
    const uint64_t args[] = {difficulty, bits(chance), seed, bits(scale), level, bits(weight)};
    int configured = 0;
    // The configured flag is not consulted; the result is always the list the scenario set up.
    Standin_GameCall("HeroRecordList", gameState, 6, args, &configured);
    return reinterpret_cast<uint64_t>(Standin_HeroList());
}

std::string Standin_TagText(const char* tag) {
    using GetText = void* (*)(void*, void*, const char*);
    // Resolved once, on the first call.
    static const GetText getText = Export<GetText>(L"engine.dll",
                                                   "?GetText@LocalizationManager@GAME@@IEAA?AV?$basic_string@GU?$char_"
                                                   "traits@G@std@@V?$allocator@G@2@@std@@PEBD@Z");
    // The game's wide string comes back in our storage; its text may sit on the game's heap.
    alignas(8) unsigned char result[32] = {};
    getText(Standin_LocalizationManager(), result, tag);
    uint64_t size, capacity;
    std::memcpy(&size, result + 16, sizeof size);
    std::memcpy(&capacity, result + 24, sizeof capacity);
    const unsigned short* text = reinterpret_cast<const unsigned short*>(result);
    // A wide buffer of 16 bytes holds at most 7 characters and a terminator, so a capacity of 8 or
    // more means the text is a heap pointer stored at 0.
    if (capacity >= 8) std::memcpy(&text, result, sizeof text);
    std::string out;
    // Characters beyond ASCII become '?', so L"Épée" reads "?p?e".
    for (uint64_t i = 0; i < size; ++i) out += text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
    if (capacity >= 8) {
        using Free = void (*)(void*);
        static const Free gameFree = Export<Free>(L"ashcrt.dll", "free");
        void* block = const_cast<unsigned short*>(text);
        // A block of 4096 bytes or more, counting the terminator, keeps its real allocation's
        // address just before the text, and that address is what gets freed; capacity 2047 gives
        // (2047+1)*2 = 4096, so it takes that path.
        if ((capacity + 1) * 2 >= 4096) std::memcpy(&block, static_cast<char*>(block) - sizeof block, sizeof block);
        gameFree(block);
    }
    return out;
}

std::string Standin_TagTableCheck(bool second) {
    char why[128] = {};
    // An empty result means the table check found no fault; otherwise the reason it wrote, cut to
    // 127 characters.
    return Standin_TagTableFault(second ? 1 : 0, why, sizeof why) == 0 ? std::string() : std::string(why);
}

std::vector<std::string> Standin_RunLua(const char* chunk) {
    void* L = LuaState();
    const wchar_t* lua = L"lua51.dll";
    const auto gettop = Export<int (*)(void*)>(lua, "lua_gettop");
    const auto settop = Export<void (*)(void*, int)>(lua, "lua_settop");
    const auto type = Export<int (*)(void*, int)>(lua, "lua_type");
    const auto tostring = Export<const char* (*)(void*, int, size_t*)>(lua, "lua_tolstring");
    const auto toboolean = Export<int (*)(void*, int)>(lua, "lua_toboolean");
    const auto load = Export<int (*)(void*, const char*, size_t, const char*)>(lua, "luaL_loadbuffer");
    const auto pcall = Export<int (*)(void*, int, int, int)>(lua, "lua_pcall");
    // Only the state and gettop are checked; the other entries are assumed present once lua51.dll
    // answers.
    if (L == nullptr || gettop == nullptr) return {"error: no Lua state"};

    // The stack height before the chunk, restored at the end so neither results nor an error
    // message stay on the stack.
    const int base = gettop(L);
    std::vector<std::string> results;
    // pcall with -1 keeps every value the chunk returns; on either failure the message is on top
    // of the stack.
    if (load(L, chunk, std::strlen(chunk), "scenario") != 0 || pcall(L, 0, -1, 0) != 0) {
        const char* message = tostring(L, -1, nullptr);
        results.push_back(std::string("error: ") + (message ? message : "?"));
    } else {
        for (int i = base + 1, top = gettop(L); i <= top; ++i) {
            // Lua 5.1's type numbers: 0 nil, 1 boolean, 3 number, 4 string, 5 table, 6 function;
            // anything else, such as userdata, reads "other".
            switch (type(L, i)) {
                case 0: results.emplace_back("nil"); break;
                case 1: results.emplace_back(toboolean(L, i) ? "true" : "false"); break;
                case 3:
                case 4: results.emplace_back(tostring(L, i, nullptr)); break;
                case 5: results.emplace_back("table"); break;
                case 6: results.emplace_back("function"); break;
                default: results.emplace_back("other"); break;
            }
        }
    }
    settop(L, base);
    return results;
}

// Writes the library's string layout into `where`: text below 16 characters is copied inline with
// capacity 15, while a longer one stores the caller's pointer itself, so that text must outlive
// the string.
void Standin_PutGameString(void* where, const char* text) {
    char* s = static_cast<char*>(where);
    const uint64_t size = std::strlen(text);
    uint64_t capacity = 15;
    if (size < 16) {
        std::memcpy(s, text, size + 1);
    } else {
        std::memcpy(s, &text, sizeof text);
        capacity = size;
    }
    std::memcpy(s + 16, &size, sizeof size);
    std::memcpy(s + 24, &capacity, sizeof capacity);
}

namespace {

// "./_KelvaneData/database/_KelvaneData.arz|19 records" as "_KelvaneData.arz (19 records)".
std::string ArchiveName(const std::string& note) {
    // A note without '|' gives just the file name, and a path without a slash keeps the whole path
    // as the name.
    const size_t bar = note.find('|');
    const std::string path = note.substr(0, bar);
    const size_t slash = path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return bar == std::string::npos ? name : name + " (" + note.substr(bar + 1) + ")";
}

// A console line as the console shows it, in quotes: its colour codes ("^y") taken out, the colour of its start named.
std::string AsTheConsoleShowsIt(const std::string& line) {
    // Any caret followed by a letter is dropped, listed code or not; a listed code names the
    // colour only while no text has been kept yet. For example "^yHello ^rworld" reads "\"Hello
    // world\" in yellow".
    static const std::pair<char, const char*> kColours[] = {{'r', "red"},   {'y', "yellow"}, {'b', "blue"},
                                                            {'c', "cyan"},  {'g', "green"},  {'w', "white"},
                                                            {'o', "orange"}};
    std::string text;
    const char* first = nullptr;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '^' && i + 1 < line.size() && std::isalpha(static_cast<unsigned char>(line[i + 1]))) {
            for (const auto& [code, name] : kColours)
                if (code == line[i + 1] && text.empty()) first = name;
            ++i;
            continue;
        }
        text += line[i];
    }
    return "\"" + text + "\"" + (first != nullptr ? std::string(" in ") + first : std::string());
}

}  // namespace

// Reads the journal written so far, sorting database notes by whether a mount came before them,
// then types a console command and runs a script; it returns true only when both loads, a mount,
// two console answers and the expected version were seen.
bool Standin_DemoContent() {
    std::printf("\nKelvane's content in the game:\n");
    // The game loads its database as it starts; setting its console up, Kelvane mounts its resources and has the
    // database loaded again, so that a Crucible mod's database can join it: the two loads, told apart by the mount.
    std::vector<std::string> loads[2];
    std::vector<std::string> mounted;
    StandinEntry e{};
    for (uint64_t i = 0; Standin_JournalEntry(i, &e); ++i) {
        if (e.kind != kStandinNote) continue;
        if (std::strcmp(e.name, "mount") == 0) {
            const std::string note = e.text;  // "partition|folder|name|flags|folder or missing"
            const size_t from = note.find('|') + 1;
            // Keeps the second field of a mount note, the folder.
            mounted.push_back(note.substr(from, note.find('|', from) - from));
        } else if (std::strcmp(e.name, "database") == 0) {
            loads[mounted.empty() ? 0 : 1].push_back(ArchiveName(e.text));
        }
    }
    const auto joined = [](const std::vector<std::string>& items) {
        std::string out;
        for (const std::string& item : items) out += (out.empty() ? "" : ", then ") + item;
        return out.empty() ? std::string("nothing") : out;
    };
    std::printf("  the game loads its database as it starts: %s\n", joined(loads[0]).c_str());
    if (!mounted.empty())
        std::printf("  as the game sets its console up, Kelvane mounts its resources (%s) and has the database loaded "
                    "again, %s, where a Crucible mod's would join it (none is chosen here)\n",
                    joined(mounted).c_str(), loads[1] == loads[0] ? "the same" : joined(loads[1]).c_str());
    for (const std::string& line : JournalNotes("console"))
        std::printf("  the game's console shows %s\n", AsTheConsoleShowsIt(line).c_str());
    // The journal's size before typing, so only the console lines the two commands produce are
    // collected.
    const uint64_t from = Standin_JournalSize();
    // Makes the engine's main-player query return the host player, the one HidePlayer acts on.
    Standin_SetResult("?GetMainPlayer@GameEngine@GAME@@", reinterpret_cast<uint64_t>(Standin_HostObjects()->player));
    Standin_ConsoleType("HidePlayer");
    Standin_ConsoleType("HidePlayer");
    std::vector<std::string> answers;
    for (const std::string& line : JournalNotes("console", from)) answers.push_back(AsTheConsoleShowsIt(line));
    std::printf("  HidePlayer typed twice at the console answers %s\n", joined(answers).c_str());
    const std::vector<std::string> version = Standin_RunLua("return kv_getVersion()");
    std::printf("  a script's kv_getVersion() gives %s\n", version.empty() ? "nothing" : version[0].c_str());
    return !loads[0].empty() && !loads[1].empty() && !mounted.empty() && answers.size() == 2 &&
           version == std::vector<std::string>{"1.107.0"};
}
