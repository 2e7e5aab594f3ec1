#include "patterns/pattern_knobs.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/standin_runtime.h"

extern "C" {
// Entry n of each sites table holds pattern n's address. Entry 0 is never read.
extern const uint64_t StandinExePatternSites[38];
extern float StandinSmallScreenFloats[2];
extern void* StandinFrameTable[3];
extern void* StandinMainAppGlobal;
extern uint8_t StandinExeUnreadablePage[4096];
uint64_t Standin_GameFrame(void*, uint64_t, uint64_t, uint64_t);
uint64_t Standin_HudUpdate(void*, uint64_t, uint64_t, uint64_t);
uint64_t Standin_FrameTableDecoyLow(void*, uint64_t, uint64_t, uint64_t);
uint64_t Standin_FrameTableDecoyHigh(void*, uint64_t, uint64_t, uint64_t);
}

namespace {

// Stays 0 until --unreadable-page's protection change succeeds, then holds the protection applied.
DWORD unreadableProtection = 0;

using SitesFn = const uint64_t* (*)();

// Null when the module is not loaded or does not export `function`.
const uint64_t* ModuleSites(const wchar_t* module, const char* function) {
    const HMODULE h = GetModuleHandleW(module);
    const auto fn = h ? reinterpret_cast<SitesFn>(GetProcAddress(h, function)) : nullptr;
    return fn ? fn() : nullptr;
}

// Writes over code or constants, as the game's own loader never would: tests only.
void Overwrite(void* at, const void* bytes, size_t size) {
    DWORD previous = 0;
    VirtualProtect(at, size, PAGE_EXECUTE_READWRITE, &previous);
    std::memcpy(at, bytes, size);
    // Restores the original protection, then flushes the instruction cache because the bytes may
    // be code that runs later.
    VirtualProtect(at, size, previous, &previous);
    FlushInstructionCache(GetCurrentProcess(), at, size);
}

// Returns 0 when the path fails or was cut off at MAX_PATH, or when the attributes cannot be read.
uint64_t OwnFileSize() {
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return 0;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path, GetFileExInfoStandard, &data)) return 0;
    return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// The frame table as each build has it: GameFrame at m-128 and HudUpdate below it, or in the one
// build whose executable has the variant size, both 8 bytes lower. The third slot is a neighbour.
void FillFrameTable() {
    void* table[3];
    if (OwnFileSize() == kStandinVariantExeSize) {
        table[0] = reinterpret_cast<void*>(&Standin_HudUpdate);
        table[1] = reinterpret_cast<void*>(&Standin_GameFrame);
        table[2] = reinterpret_cast<void*>(&Standin_FrameTableDecoyHigh);
    } else {
        table[0] = reinterpret_cast<void*>(&Standin_FrameTableDecoyLow);
        table[1] = reinterpret_cast<void*>(&Standin_HudUpdate);
        table[2] = reinterpret_cast<void*>(&Standin_GameFrame);
    }
    // The three slots are copied in one step.
    std::memcpy(StandinFrameTable, table, sizeof table);
}

// Only an exact "name=" prefix matches, so "--lingerx=5" and a bare "--screen" are not found. The
// first match wins.
const char* Option(int argc, char** argv, const char* name) {
    const size_t n = std::strlen(name);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], name, n) == 0 && argv[i][n] == '=') return argv[i] + n + 1;
    return nullptr;
}

// "--ini=Video.width=800" writes width=800 under [Video]. The section ends at the first dot and
// the key at the first '=', so the value may itself contain '='. An item lacking either character,
// or with '=' before the dot, is skipped.
void WriteSettings(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--ini=", 6) != 0) continue;
        const std::string item = argv[i] + 6;
        const size_t dot = item.find('.');
        const size_t eq = item.find('=');
        if (dot == std::string::npos || eq == std::string::npos || eq < dot) continue;
        WritePrivateProfileStringA(item.substr(0, dot).c_str(), item.substr(dot + 1, eq - dot - 1).c_str(),
                                   item.substr(eq + 1).c_str(), "./Kelvane.ini");
    }
}

// Keeps the window alive for at most `milliseconds`, and not past the parent's end.
void PumpFor(DWORD milliseconds, HANDLE parent) {
    const DWORD until = GetTickCount() + milliseconds;
    MSG msg;
    // The unsigned difference read as signed stays correct across GetTickCount's wraparound.
    while (static_cast<LONG>(until - GetTickCount()) > 0) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        // With a parent, the 10 ms wait is the pause and ends the pumping as soon as the parent
        // exits.
        if (parent && WaitForSingleObject(parent, 10) == WAIT_OBJECT_0) return;
        if (!parent) Sleep(10);
    }
}

// A second game process beside this one; it is gone a few seconds later.
void SpawnGame() {
    wchar_t path[MAX_PATH];
    // Resolved against the current directory.
    if (!GetFullPathNameW(L"x64\\Ashvale.exe", MAX_PATH, path, nullptr)) return;
    std::wstring command =
        L"\"" + std::wstring(path) + L"\" --linger=10000 --parent=" + std::to_wstring(GetCurrentProcessId());
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(path, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return;
    // Waits at most 5 s for the child to go idle, then lets it run on untracked; its --linger ends
    // it.
    WaitForInputIdle(pi.hProcess, 5000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}

// The engine's options object, and the screen size it gives.
void SetOptions(const char* screen) {
    // Static so the pointer given as GetOptions's result stays valid.
    static unsigned char options[256];
    Standin_SetResult("?GetOptions@Engine@GAME@@", reinterpret_cast<uint64_t>(options));
    int width = 0, height = 0;
    // "1920x1080" gives 1920 and 1080. Without a parseable size, Engine.dll keeps whatever size it
    // already had.
    if (screen == nullptr || std::sscanf(screen, "%dx%d", &width, &height) != 2) return;
    using SetFn = void (*)(int, int);
    const HMODULE engine = GetModuleHandleW(L"Engine.dll");
    if (const auto set = reinterpret_cast<SetFn>(GetProcAddress(engine, "Standin_SetScreenSizeOption"))) set(width, height);
}

}  // namespace

uint8_t* Standin_PatternSite(int n) {
    // Numbers 1 to 37 fit the 38-entry tables. The first table with a nonzero entry decides.
    if (n < 1 || n > 37) return nullptr;
    const uint64_t* tables[] = {StandinExePatternSites, ModuleSites(L"Game.dll", "Standin_GamePatternSites"),
                                ModuleSites(L"Engine.dll", "Standin_EnginePatternSites")};
    for (const uint64_t* t : tables)
        if (t && t[n] != 0) return reinterpret_cast<uint8_t*>(t[n]);
    return nullptr;
}

float* Standin_SmallScreenFloats() { return StandinSmallScreenFloats; }

const void* Standin_UnreadablePage() { return StandinExeUnreadablePage; }

uint32_t Standin_UnreadablePageProtection() { return unreadableProtection; }

void* const* Standin_FrameTable() { return StandinFrameTable; }

void Standin_PreparePatterns(int argc, char** argv, void* mainAppObject) {
    // Checked first because a lingering process only pumps messages and exits, skipping all other
    // preparation.
    if (const char* text = Option(argc, argv, "--linger")) {
        const char* parent = Option(argc, argv, "--parent");
        HANDLE h = parent ? OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(std::atoi(parent))) : nullptr;
        PumpFor(static_cast<DWORD>(std::atoi(text)), h);
        ExitProcess(0);
    }
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--spawn-game") == 0) SpawnGame();
    if (const char* text = Option(argc, argv, "--window-title")) {
        if (HWND window = FindWindowW(L"Ashvale", L"Ashvale")) SetWindowTextA(window, text);
    }
    WriteSettings(argc, argv);
    SetOptions(Option(argc, argv, "--screen"));
    StandinMainAppGlobal = mainAppObject;
    FillFrameTable();
    if (const char* text = Option(argc, argv, "--ui-float")) {
        const float value = std::strtof(text, nullptr);
        // Goes through Overwrite because the constant may sit in read-only memory.
        Overwrite(&StandinSmallScreenFloats[1], &value, sizeof value);
    }
    if (const char* text = Option(argc, argv, "--unreadable-page")) {
        // "guard" gives an execute-read guard page. Any other value makes the page inaccessible.
        const DWORD protection = std::strcmp(text, "guard") == 0 ? PAGE_EXECUTE_READ | PAGE_GUARD : PAGE_NOACCESS;
        DWORD previous = 0;
        if (VirtualProtect(StandinExeUnreadablePage, sizeof StandinExeUnreadablePage, protection, &previous))
            unreadableProtection = protection;
    }
    if (const char* text = Option(argc, argv, "--break-pattern")) {
        // Every pattern's first byte must be equal, so changing it hides the pattern.
        if (uint8_t* site = Standin_PatternSite(std::atoi(text))) {
            // Flips the lowest bit, e.g. 0x48 to 0x49. An out-of-range number or an empty site
            // changes nothing.
            const uint8_t changed = static_cast<uint8_t>(*site ^ 0x01);
            Overwrite(site, &changed, 1);
        }
    }
}
