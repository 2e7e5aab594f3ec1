// Game.dll's side of the Crucible group (mingw): the menu's objects and its list of mods from the "mods" folder,
// the game's mode, sessions with the player's character, and the save folders on disk. The game's own code that
// handles its library's strings and vectors is crucible_msvc.cpp's. No function-local statics: their guards would
// take the threads library's memory, which this module's heap (the game's) does not own.
#define STANDIN_GAME_BUILD
#include "crucible/crucible.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "crucible/crucible_api.h"
#include "impl_api.h"
#include "items/items_api.h"
#include "menu/menu.h"
#include "objects/host_objects.h"
#include "runtime/standin_runtime.h"
#include "standin_objects.h"

using namespace standin::crucible;

namespace {

// Mode value that Standin_CrucibleSessionStartBody picks for a session naming any mod other than
// survival mode. Standin_CrucibleSharedSavePath and the character read and write compare against
// it to decide whether files go under the mod's own save folder.
constexpr uint32_t kModGameMode = 2;
// A session's mod name must equal this text exactly to get mode 1; any other non-empty name gets
// kModGameMode.
constexpr const char* kSurvivalMode = "survivalmode";
// The `kind` passed to the shared-save functions indexes this array. A kind outside 0..4 falls
// back to "shared.gst" for paths and to slot 0 of g_shared for kept text.
constexpr const char* kSharedFiles[] = {"formulas.gst", "transfer.gst", "achievements.gst", "options.gst",
                                        "transmutes.gst"};
// Derived from the array, so adding a file name also grows g_shared and widens every range check
// on `kind`.
constexpr size_t kSharedKinds = sizeof kSharedFiles / sizeof kSharedFiles[0];

// The menu's objects (game layout where the DLL reads them), made once.
char* g_description = nullptr;
// The menu chain runs from the main menu, which holds g_browser at kMenuModBrowser, to the
// browser, which holds g_list at kBrowserList, to the list, which holds g_row at kListSelectedRow.
// Standin_CrucibleSelectRow rebuilds every link, and Standin_CrucibleCutRowLink breaks exactly one
// of them.
char* g_browser = nullptr;
char* g_list = nullptr;
char* g_row = nullptr;
char* g_label = nullptr;

// The character read at session start and written by Standin_CrucibleSaveAll.
// Standin_CrucibleSelectCharacter replaces it.
std::string g_character = "Hero";
// Filled by Standin_CrucibleKeepCharacter. g_classTag is recomputed from the kept text's "class"
// line on each keep and is what Standin_CrucibleClassName localises.
std::string g_characterFolder;
std::string g_characterText;
std::string g_classTag;
// One text per shared-save kind. Standin_CrucibleKeepShared and Standin_CrucibleSetShared write
// it; Standin_CrucibleSharedText and Standin_CrucibleShared read it, and both send out-of-range
// kinds to slot 0.
std::string g_shared[kSharedKinds];
// -1 means no mode has been noted. Standin_CrucibleRunForceMode resets it before calling the force
// entry, so it returns -1 when that run never reaches Standin_CrucibleNoteForcedMode.
int32_t g_forcedMode = -1;

// VirtualAlloc commits zero-filled pages outside every C runtime heap, so these objects start
// zeroed and are never handed to the game's heap for freeing. It returns null on failure, and
// nothing here releases the blocks.
char* Block(size_t size) {
    return static_cast<char*>(VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
}

using standin::Get;
using standin::Put;

// Every read of the game state goes through the host objects, so this sees whatever state object
// the host currently reports.
char* GameState() { return static_cast<char*>(Standin_HostObjects()->gameState); }

// GetModuleHandleW only finds modules already mapped; a null module name means the executable
// itself. Callers here call the result directly, so each named entry must be exported by a mapped
// module.
template <class Fn>
Fn Export(const wchar_t* module, const char* name) {
    return reinterpret_cast<Fn>(GetProcAddress(GetModuleHandleW(module), name));
}

// Standin_BaseFolder fills the buffer and returns the length used. Callers append "save\\" and
// "mods" straight onto the result, so it serves as a folder prefix.
std::string BaseFolder() {
    char base[MAX_PATH + 2];
    const unsigned long long n = Standin_BaseFolder(base, sizeof base);
    return std::string(base, n);
}

bool IsFolder(const std::string& path) {
    // A missing path and a plain file both give false.
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The names in `folder` that match `pattern`, folders or files, by name.
std::vector<std::string> Names(const std::string& folder, const char* pattern, bool folders) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    // The pattern is joined to the folder with a backslash, e.g. "<base>mods\\*" or
    // "<base>mods\\x\\resources\\*.arc".
    const HANDLE find = FindFirstFileA((folder + "\\" + pattern).c_str(), &found);
    // A missing folder and a folder with no match both give an empty list.
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        const bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        // Names starting with '.' are skipped, which drops "." and "..". Entries of the other kind
        // (files when folders are wanted) are skipped too.
        if (isFolder == folders && found.cFileName[0] != '.') names.emplace_back(found.cFileName);
    } while (FindNextFileA(find, &found));
    FindClose(find);
    // std::string compares bytes, so the order is by character code: "Zeta" sorts before "alpha".
    std::sort(names.begin(), names.end());
    return names;
}

// The mod the game runs (GameInfo::GetModName), through its exported entry.
std::string GameModName() {
    // The exported GetModName returns a wide string by value into `result`. Standin_WStringView
    // reads its characters, and Standin_DestroyWString releases it once the narrow copy is made.
    const auto getModName = Export<void* (*)(const void*, void*)>(
        L"engine.dll", "?GetModName@GameInfo@GAME@@QEBA?AV?$basic_string@GU?$char_traits@G@std@@V?$allocator@G@2@@std@@XZ");
    alignas(8) unsigned char result[32];
    getModName(Standin_HostObjects()->gameInfo, result);
    const unsigned short* text = nullptr;
    unsigned long long size = 0;
    Standin_WStringView(result, &text, &size);
    std::string name;
    // Each UTF-16 unit is cast to char, keeping its low byte. ASCII names pass through unchanged.
    for (unsigned long long i = 0; i < size; ++i) name += static_cast<char>(text[i]);
    Standin_DestroyWString(result);
    return name;
}

// Calls a game.dll member whose only argument is the GameEngine as `this`. The load and save steps
// below all go through it.
void CallGameEngine(const char* decoratedName) {
    Export<void (*)(void*)>(L"game.dll", decoratedName)(Standin_HostObjects()->gameEngine);
}

uint32_t GameMode() {
    // Reads the mode back through the game's exported getter, so it reports whatever
    // Standin_CrucibleModeSet last registered for that entry.
    return Export<uint32_t (*)(void*)>(L"game.dll", "?GetGameMode@GameEngine@GAME@@QEAAIXZ")(
        Standin_HostObjects()->gameEngine);
}

// Truncates to cap - 1 characters and always NUL-terminates. It returns the count copied, not the
// full length. Example: "save" into cap 3 gives "sa" and returns 2. A cap of 0 writes nothing.
size_t Copy(const std::string& text, char* out, size_t cap) {
    if (cap == 0) return 0;
    const size_t n = std::min(text.size(), cap - 1);
    std::memcpy(out, text.data(), n);
    out[n] = 0;
    return n;
}

// "key=value" lines of a character file.
std::string Field(const std::string& text, const char* key) {
    // The key must follow a newline, so the first line of the text never matches; in
    // Standin_CrucibleParseHeader that line holds "GDC1". The first match wins.
    const std::string wanted = std::string("\n") + key + "=";
    const size_t at = text.find(wanted);
    if (at == std::string::npos) return {};
    const size_t start = at + wanted.size();
    // The value ends at the first '\r' or '\n', or at the end of the text. Example:
    // "GDC1\nname=Ann\r\nlevel=7" gives "Ann" for name and "7" for level. A missing key gives "",
    // which strtoul turns into 0.
    const size_t end = text.find_first_of("\r\n", start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

// ---- behind the exports

extern "C" unsigned long long Standin_CrucibleSharedSavePath(int kind, unsigned int mode, char* out,
                                                             unsigned long long cap) {
    std::string path = BaseFolder() + "save\\";
    const std::string mod = mode == kModGameMode ? GameModName() : std::string();
    if (!mod.empty()) path += mod + "\\";
    path += kind >= 0 && static_cast<size_t>(kind) < kSharedKinds ? kSharedFiles[kind] : "shared.gst";
    Copy(path, out, cap);
    // Returns the full path length even when Copy truncated, so a caller can compare it with `cap`
    // to detect a short buffer.
    return path.size();
}

extern "C" bool Standin_CrucibleReadFile(const char* path, unsigned long long n, char* out, unsigned long long cap,
                                         unsigned long long* size) {
    // The path comes with an explicit length `n`, so it need not be NUL-terminated. Only a failed
    // open returns false.
    FILE* f = std::fopen(std::string(path, n).c_str(), "rb");
    if (f == nullptr) return false;
    *size = std::fread(out, 1, cap, f);
    std::fclose(f);
    // Up to `cap` bytes are read. A terminator is added only when room remains, so a file of `cap`
    // bytes or more leaves `out` unterminated.
    if (*size < cap) out[*size] = 0;
    return true;
}

extern "C" bool Standin_CrucibleWriteFile(const char* path, unsigned long long n, const char* text,
                                          unsigned long long size) {
    const std::string file(path, n);
    // Creates each parent folder, shortest first. The search starts at index 3, past a drive root
    // such as "C:\\". CreateDirectoryA failing on a folder that already exists does not stop the
    // loop.
    for (size_t at = file.find_first_of("\\/", 3); at != std::string::npos; at = file.find_first_of("\\/", at + 1))
        CreateDirectoryA(file.substr(0, at).c_str(), nullptr);
    FILE* f = std::fopen(file.c_str(), "wb");
    if (f == nullptr) return false;
    const bool written = std::fwrite(text, 1, size, f) == size;
    // True only when every byte was written and the close succeeded. The close flushes, so a flush
    // error also gives false.
    return std::fclose(f) == 0 && written;
}

extern "C" void Standin_CrucibleKeepShared(int kind, const char* text, unsigned long long size) {
    // Kinds outside the array are ignored rather than redirected to slot 0.
    if (kind >= 0 && static_cast<size_t>(kind) < kSharedKinds) g_shared[kind].assign(text, size);
}

extern "C" const char* Standin_CrucibleSharedText(int kind, unsigned long long* size) {
    const std::string& text = g_shared[kind >= 0 && static_cast<size_t>(kind) < kSharedKinds ? kind : 0];
    *size = text.size();
    // The pointer stays valid until that slot is next assigned.
    return text.c_str();
}

extern "C" bool Standin_CrucibleParseHeader(void* reader, char* name, unsigned long long nameCap, char* classTag,
                                            unsigned long long classCap, unsigned int* level) {
    // The reader's text at kReaderText is read as a NUL-terminated string. It must start with
    // "GDC1", or nothing is written and false is returned.
    const std::string text(static_cast<const char*>(reader) + kReaderText);
    if (text.rfind("GDC1", 0) != 0) return false;
    Copy(Field(text, "name"), name, nameCap);
    Copy(Field(text, "class"), classTag, classCap);
    *level = static_cast<unsigned int>(std::strtoul(Field(text, "level").c_str(), nullptr, 10));
    Put<uint32_t>(reader, kReaderMark, static_cast<uint32_t>(std::strtoul(Field(text, "mark").c_str(), nullptr, 10)));
    return true;
}

extern "C" void Standin_CrucibleKeepCharacter(const char* folder, unsigned long long n, const char* text) {
    // Folder and text are copied, and the class tag is recomputed from the new text on every call.
    g_characterFolder.assign(folder, n);
    g_characterText = text;
    g_classTag = Field(g_characterText, "class");
}

extern "C" const char* Standin_CrucibleCharacterText(unsigned long long* size) {
    *size = g_characterText.size();
    return g_characterText.c_str();
}

// The game's localisation of the class tag, through its exported entries.
extern "C" unsigned long long Standin_CrucibleClassName(unsigned short* out, unsigned long long cap) {
    // The localisation manager comes from the engine's static instance. When it is null, the
    // localize entry is not called and 0 is returned.
    void* localization = Export<void* (*)()>(L"engine.dll", "?Instance@LocalizationManager@GAME@@SAPEAV12@XZ")();
    const auto localize = Export<const unsigned short* (*)(void*, const char*)>(
        L"engine.dll", "?LocalizeWithoutParams@LocalizationManager@GAME@@QEAAPEBGPEBD@Z");
    const unsigned short* text = localization != nullptr ? localize(localization, g_classTag.c_str()) : nullptr;
    unsigned long long n = 0;
    // Copies at most `cap` UTF-16 units and adds no terminator; the return value is the only
    // length. A null localized text also gives 0.
    for (; text != nullptr && text[n] != 0 && n < cap; ++n) out[n] = text[n];
    return n;
}

extern "C" void Standin_CrucibleModeSet(unsigned int mode) {
    // Registers `mode` as the result given for the game's GetGameMode. Both GameMode() here and
    // the game's own callers then read this value.
    Standin_SetResult("?GetGameMode@GameEngine@GAME@@", mode);
}

STANDIN_CRUCIBLE_API void Standin_CrucibleNoteForcedMode(int mode) { g_forcedMode = mode; }

// ---- the game's functions that start-up finds by pattern (their carriers lie in Ashvale.exe)

// The list of mods: every folder of "mods" with a "resources" folder, by name.
STANDIN_CRUCIBLE_API void Standin_CrucibleQueryBody(void* gameState) {
    // Empties the game state's mod vector, then adds one entry for each sub-folder of "<base>mods"
    // that has a "resources" folder. Folders without one are left out.
    void* mods = static_cast<char*>(gameState) + kStateMods;
    Standin_CrucibleClearMods(mods);
    const std::string folder = BaseFolder() + "mods";
    for (const std::string& name : Names(folder, "*", true)) {
        const std::string resources = folder + "\\" + name + "\\resources";
        if (!IsFolder(resources)) continue;
        const std::vector<std::string> archives = Names(resources, "*.arc", false);
        // The resource is the first ".arc" by name, or "" when there is none. Example: resources
        // holding z.arc and a.arc give the entry ("b", "a.arc") for folder b.
        Standin_CrucibleAddMod(mods, name.c_str(), archives.empty() ? "" : archives.front().c_str());
    }
}

STANDIN_CRUCIBLE_API bool Standin_CrucibleSessionStartBody(void*, void* session, bool a, bool b) {
    char mod[256];
    Standin_CrucibleReadText(static_cast<char*>(session) + kSessionModName, false, mod, sizeof mod);
    char note[320];
    // The journal note is the mod name, then both flags as 0 or 1; e.g. mod "abc" with a true and
    // b false gives "abc|10".
    snprintf(note, sizeof note, "%s|%d%d", mod, a, b);
    Standin_JournalNote(kStandinNote, "session start", note);

    // An empty name gives 0, "survivalmode" gives 1, and any other name gives kModGameMode.
    const uint32_t mode = mod[0] == 0 ? 0 : (std::strcmp(mod, kSurvivalMode) == 0 ? 1 : kModGameMode);
    Standin_CrucibleModeSet(mode);
    if (mode == kModGameMode) {
        // Each byte is widened on its own, so only ASCII names reach the engine unchanged.
        std::wstring wide(mod, mod + std::strlen(mod));
        Export<void (*)(const wchar_t*)>(L"engine.dll", "Standin_SetGameModName")(wide.c_str());
    }
    void* gameEngine = Standin_HostObjects()->gameEngine;
    // If reading the character fails, the session stops here: no save name is assigned and nothing
    // is loaded.
    if (!Standin_CrucibleReadCharacter(gameEngine, g_character.c_str(), mode == kModGameMode)) return false;
    // The save name is assigned before the three loads below run.
    Standin_CrucibleAssignText(static_cast<char*>(gameEngine) + kGameEngineSaveName, g_character.c_str());
    CallGameEngine("?LoadPlayerTransfer@GameEngine@GAME@@QEAAXXZ");
    CallGameEngine("?LoadPlayerFormulas@GameEngine@GAME@@QEAAXXZ");
    CallGameEngine("?LoadPlayerTransmutes@GameEngine@GAME@@QEAAXXZ");
    return true;
}

extern "C" bool Standin_CrucibleQuestResetBody(void* self, void* player, void* text1, void* text2, unsigned int n,
                                               bool flag);  // crucible_msvc.cpp: takes both texts by value
STANDIN_CRUCIBLE_API bool Standin_CrucibleQuestResetGame(void* self, void* player, void* text1, void* text2,
                                                         unsigned int n, bool flag) {
    // Forwards every argument unchanged to the MSVC-side body.
    return Standin_CrucibleQuestResetBody(self, player, text1, text2, n, flag);
}

// ---- for scenarios

STANDIN_CRUCIBLE_API void Standin_SetupCrucible() {
    // The first call builds the menu objects. Later calls only link them into the current game
    // state again and reset the mode to 0.
    char* state = GameState();
    if (g_description == nullptr) {
        g_description = Block(0x100);
        // Each of the three description texts is constructed in place inside the zeroed block.
        for (const size_t at : {kDescriptionResourceText, kDescriptionModName, kDescriptionResourcePath})
            Standin_CrucibleConstructText(g_description + at, false);
        g_browser = Block(0x100);
        g_list = Block(0x400);
        g_row = Block(0x200);
        Put(g_browser, kBrowserList, g_list);
        Put(g_list, kListSelectedRow, g_row);
        g_label = Block(0x100);
        Standin_CrucibleConstructText(g_label + kWidgetText, true);
        // The game engine's save-name text is constructed here once, before
        // Standin_CrucibleSessionStartBody assigns the character name to it.
        Standin_CrucibleConstructText(static_cast<char*>(Standin_HostObjects()->gameEngine) + kGameEngineSaveName,
                                      false);
    }
    Put(state, kStateSessionDescription, g_description);
    // The main menu is read from the game state each call, so the browser link follows whatever
    // menu the state holds.
    Put(Get<char*>(state, kStateMainMenu), kMenuModBrowser, g_browser);
    Put(state, kStateCrucibleLabel, g_label);
    Standin_CrucibleModeSet(0);
}

STANDIN_CRUCIBLE_API void Standin_CrucibleUpdateMenu(int updates) {
    const auto update = Export<void (*)(void*, int)>(L"engine.dll", "?Update@Region@GAME@@QEAAXH@Z");
    void* region = Standin_MenuRegion();
    // Runs the region's update `updates` times with the same argument each time; 0 or a negative
    // count does nothing.
    for (int i = 0; i < updates; ++i) update(region, 16);
}

STANDIN_CRUCIBLE_API void Standin_CrucibleSelectRow(int32_t index) {
    // Rebuilds the whole chain before setting the index, so a link broken by
    // Standin_CrucibleCutRowLink is restored.
    Put(Get<char*>(GameState(), kStateMainMenu), kMenuModBrowser, g_browser);
    Put(g_browser, kBrowserList, g_list);
    Put(g_list, kListSelectedRow, g_row);
    Put(g_row, kRowIndex, index);
}

STANDIN_CRUCIBLE_API void Standin_CrucibleCutRowLink(int link) {
    // -1 cuts menu to browser, -2 cuts browser to list, -3 cuts list to row; any other value
    // changes nothing.
    if (link == -1) Put<void*>(Get<char*>(GameState(), kStateMainMenu), kMenuModBrowser, nullptr);
    if (link == -2) Put<void*>(g_browser, kBrowserList, nullptr);
    if (link == -3) Put<void*>(g_list, kListSelectedRow, nullptr);
}

STANDIN_CRUCIBLE_API size_t Standin_CrucibleModCount() {
    const char* state = GameState();
    // The mod vector is a begin pointer at kStateMods and an end pointer 8 bytes later, with
    // 64-byte entries. Example: a span of 192 bytes gives 3 mods.
    return (Get<const char*>(state, kStateMods + 8) - Get<const char*>(state, kStateMods)) / 64;
}

STANDIN_CRUCIBLE_API bool Standin_CrucibleModEntry(size_t i, char* name, size_t nameCap, char* resource,
                                                  size_t resourceCap) {
    if (i >= Standin_CrucibleModCount()) return false;
    const char* entry = Get<const char*>(GameState(), kStateMods) + i * 64;
    Standin_CrucibleReadText(entry, false, name, nameCap);
    // Each 64-byte entry holds the name text at 0 and the resource text at 32.
    Standin_CrucibleReadText(entry + 32, false, resource, resourceCap);
    return true;
}

STANDIN_CRUCIBLE_API size_t Standin_CrucibleLabel(char* out, size_t cap) {
    // The label holds a wide text (the `true` flag), unlike the description's narrow ones.
    return Standin_CrucibleReadText(g_label + kWidgetText, true, out, cap);
}

STANDIN_CRUCIBLE_API size_t Standin_CrucibleDescription(int which, char* out, size_t cap) {
    const size_t at[] = {kDescriptionModName, kDescriptionResourcePath, kDescriptionResourceText};
    // `which` 0 reads the name, 1 the path, 2 the text; 3 wraps to the name again.
    return Standin_CrucibleReadText(g_description + at[which % 3], false, out, cap);
}

STANDIN_CRUCIBLE_API void Standin_CrucibleSetDescription(const char* name, const char* path, const char* text) {
    Standin_CrucibleAssignText(g_description + kDescriptionModName, name);
    Standin_CrucibleAssignText(g_description + kDescriptionResourcePath, path);
    Standin_CrucibleAssignText(g_description + kDescriptionResourceText, text);
}

STANDIN_CRUCIBLE_API void Standin_CrucibleSetGameMode(uint32_t mode) { Standin_CrucibleModeSet(mode); }

STANDIN_CRUCIBLE_API void Standin_CrucibleSelectCharacter(const char* name) { g_character = name; }

STANDIN_CRUCIBLE_API bool Standin_CrucibleStartSession(const char* mod, bool a, bool b) {
    // The session lives on this stack frame. It is built, passed to the executable's exported
    // Standin_SessionStart (null module), and ended whatever that returns.
    alignas(16) unsigned char session[kSessionSize];
    Standin_CrucibleMakeSession(session, mod);
    const bool started =
        Export<bool (*)(void*, void*, bool, bool)>(nullptr, "Standin_SessionStart")(GameState(), session, a, b);
    Standin_CrucibleEndSession(session);
    return started;
}

STANDIN_CRUCIBLE_API size_t Standin_CrucibleShared(int kind, char* out, size_t cap) {
    // An out-of-range kind reads slot 0. The returned length is the truncated one from Copy.
    return Copy(g_shared[kind >= 0 && static_cast<size_t>(kind) < kSharedKinds ? kind : 0], out, cap);
}

STANDIN_CRUCIBLE_API void Standin_CrucibleSetShared(int kind, const char* text) {
    if (kind >= 0 && static_cast<size_t>(kind) < kSharedKinds) g_shared[kind] = text;
}

STANDIN_CRUCIBLE_API size_t Standin_CrucibleSharedSavePathNow(int kind, char* out, size_t cap) {
    // Asks the game engine for the path, as opposed to Standin_CrucibleSharedSavePath, which
    // builds it here.
    return Standin_CrucibleAskSharedSavePath(Standin_HostObjects()->gameEngine, kind, out, cap);
}

STANDIN_CRUCIBLE_API void Standin_CrucibleSaveAll() {
    void* gameEngine = Standin_HostObjects()->gameEngine;
    // The character is written to the mod's folder only when the current game mode is the mod
    // mode. The stash, formulas and transmutes are saved after it, in that order.
    Standin_CrucibleWriteCharacter(gameEngine, g_character.c_str(), GameMode() == kModGameMode);
    CallGameEngine("?SaveTransferStash@GameEngine@GAME@@QEAAXXZ");
    CallGameEngine("?SaveFormulas@GameEngine@GAME@@QEAAXXZ");
    CallGameEngine("?SaveTransmutes@GameEngine@GAME@@QEAAXXZ");
}

STANDIN_CRUCIBLE_API size_t Standin_CrucibleCharacterFolder(char* out, size_t cap) {
    return Copy(g_characterFolder, out, cap);
}

STANDIN_CRUCIBLE_API int32_t Standin_CrucibleRunForceMode(int32_t mode) {
    g_forcedMode = -1;
    // The result of the force entry is discarded; only the mode it noted through
    // Standin_CrucibleNoteForcedMode is returned.
    const auto force = Export<uint64_t (*)(void*, int32_t, void*, void*, bool)>(nullptr, "Standin_CrucibleForceMode");
    force(GameState(), mode, nullptr, nullptr, true);
    return g_forcedMode;
}

STANDIN_CRUCIBLE_API bool Standin_CrucibleRunQuestReset(void* player, const char* text1, const char* text2) {
    // The quest-reset entry is looked up in the executable and called through the MSVC-side helper
    // with the current game state.
    return Standin_CrucibleCallQuestReset(Export<void*>(nullptr, "Standin_CrucibleQuestReset"), GameState(), player,
                                          text1, text2);
}

STANDIN_CRUCIBLE_API size_t Standin_CrucibleMessageCount() {
    const char* gameEngine = static_cast<const char*>(Standin_HostObjects()->gameEngine);
    // The message vector is a begin pointer and an end pointer 8 bytes later, with 48-byte
    // records; e.g. a span of 96 bytes gives 2.
    return (Get<const char*>(gameEngine, kGameEngineMessages + 8) - Get<const char*>(gameEngine, kGameEngineMessages)) /
           48;
}

STANDIN_CRUCIBLE_API bool Standin_CrucibleMessage(size_t i, char* text, size_t textCap, char* fields, size_t fieldsCap) {
    if (i >= Standin_CrucibleMessageCount()) return false;
    const char* record =
        Get<const char*>(Standin_HostObjects()->gameEngine, kGameEngineMessages) + i * 48;
    Standin_CrucibleReadText(record, true, text, textCap);
    // Fields are the u64 at 0x20, then the bytes at 0x28, 0x29 and 0x2a with no separators between
    // them, e.g. "5|101".
    snprintf(fields, fieldsCap, "%llu|%u%u%u", static_cast<unsigned long long>(Get<uint64_t>(record, 0x20)),
             Get<uint8_t>(record, 0x28), Get<uint8_t>(record, 0x29), Get<uint8_t>(record, 0x2a));
    return true;
}

STANDIN_CRUCIBLE_API bool Standin_CrucibleStartContent(const char* modName, uint32_t phase) {
    char* state = GameState();
    // The phase is swapped in only for the content run and restored afterwards, whether or not
    // initialisation succeeded.
    const uint32_t before = Get<uint32_t>(state, standin::kStatePhase);
    Put(state, standin::kStatePhase, phase);
    const StandinHostObjects* o = Standin_HostObjects();
    const bool initialized =
        Standin_CrucibleRunContent(o->engine, o->luaManager, o->gameEngine, modName, BaseFolder().c_str());
    Put(state, standin::kStatePhase, before);
    return initialized;
}

STANDIN_CRUCIBLE_API size_t Standin_CrucibleEventRecord(size_t offset, char* out, size_t cap) {
    // The offset is the caller's own, taken from the game engine's start; the text there is read
    // as narrow.
    return Standin_CrucibleReadText(static_cast<char*>(Standin_HostObjects()->gameEngine) + offset, false, out, cap);
}
