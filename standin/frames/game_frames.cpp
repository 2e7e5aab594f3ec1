/*
 * Scripts the keyboard, clock and window calls of the hook module that the tests load, and drives
 * the game's frames for end-to-end tests. Standin_ScriptKelvane rewrites that module's imports, so
 * GetAsyncKeyState reads the hold window and the per-key game state kept here, and each 50 ms
 * sleep off the main thread advances g_passes. Every hold and wait counts in those passes.
 * Standin_PrepareKelvane runs before the module loads, and Standin_ScriptKelvane runs on the main
 * thread right after, because the thread it records decides which path a key read takes.
 */
#include "frames/game_frames.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "import_patch.h"
#include "objects/host_objects.h"
#include "overlay/ui_frames.h"
#include "runtime/standin_runtime.h"

extern "C" uint64_t Standin_GameFrame(void*, uint64_t, uint64_t, uint64_t);  // patterns/exe_targets.cpp
extern "C" uint64_t Standin_HudUpdate(void*, uint64_t, uint64_t, uint64_t);  // patterns/exe_targets.cpp

namespace {

// Stays zero until Standin_ScriptKelvane records the main thread. Reads from that thread consult
// g_gameKeys first, and that thread's 50 ms sleeps are not counted as passes.
DWORD g_mainThread = 0;
using SleepFn = void(WINAPI*)(DWORD);
// Starts as the process's own Sleep, so WaitUntil can pace itself when the patch fails. Once
// patched, it holds the import's previous target, which bypasses PacedSleep and so never advances
// the pass count.
SleepFn g_realSleep = &Sleep;

std::atomic<uint64_t> g_passes{0};
std::atomic<uint64_t> g_keyReads{0};
// The hold window is [g_holdFrom, g_holdUntil), counted in passes. While g_holdFrom is ~0, no pass
// falls inside it, so no scripted key is held.
std::atomic<uint64_t> g_holdFrom{~0ull};
std::atomic<uint64_t> g_holdUntil{0};
constexpr int kMaxKeys = 4;
std::atomic<int> g_keys[kMaxKeys];

// The keys the game's main thread reads: bit 0x80 held, bit 1 pressed since the last read of that key.
std::atomic<uint8_t> g_gameKeys[256];

SHORT WINAPI ScriptedKeyState(int key) {
    g_keyReads.fetch_add(1);
    if (GetCurrentThreadId() == g_mainThread && key >= 0 && key < 256) {
        // fetch_and keeps the held bit, clears the pressed bit and returns the old state. A state
        // of 0x81 answers 0x8001 and leaves 0x80, so only one read sees a press. A zero state
        // falls through to the hotkey script.
        if (const uint8_t state = g_gameKeys[key].fetch_and(0x80); state != 0)
            return static_cast<SHORT>((state & 0x80 ? 0x8000 : 0) | (state & 1));
    }
    const uint64_t pass = g_passes.load();
    // Example: a hold set during pass 7 for 2 passes gives from 8 and until 10, so reads during
    // passes 8 and 9 answer 0x8000 for each listed key.
    if (pass < g_holdFrom.load() || pass >= g_holdUntil.load()) return 0;
    for (auto& k : g_keys)
        if (k.load() == key) return static_cast<SHORT>(0x8000);
    return 0;
}

// Kelvane's hotkey thread ends every pass with Sleep(50); nothing else of Kelvane sleeps 50 ms off the main thread.
void WINAPI PacedSleep(DWORD ms) {
    if (ms == 50 && GetCurrentThreadId() != g_mainThread) g_passes.fetch_add(1);
    g_realSleep(ms);
}

UINT WINAPI JournalSendInput(UINT count, LPINPUT inputs, int size) {
    for (UINT i = 0; i < count; ++i) {
        char text[96];
        std::snprintf(text, sizeof text, "key %u %s scan %u size %d", inputs[i].ki.wVk,
                      (inputs[i].ki.dwFlags & KEYEVENTF_KEYUP) ? "up" : "down", inputs[i].ki.wScan, size);
        Standin_JournalNote(kStandinNote, "input", text);
    }
    return count;
}
void WINAPI JournalSwitchToThisWindow(HWND, BOOL) { Standin_JournalNote(kStandinNote, "window", "switch"); }
BOOL WINAPI JournalSetForegroundWindow(HWND) {
    Standin_JournalNote(kStandinNote, "window", "foreground");
    return TRUE;
}

bool HasOption(int argc, char** argv, const char* name) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], name) == 0) return true;
    return false;
}

bool WaitUntil(uint64_t passes) {
    // Waits at most 400 times 10 ms, about four seconds, then reports whether the pass count
    // reached the target.
    for (int i = 0; i < 400 && g_passes.load() < passes; ++i) g_realSleep(10);
    return g_passes.load() >= passes;
}

template <class T>
void Put(void* base, size_t offset, T value) {
    std::memcpy(static_cast<char*>(base) + offset, &value, sizeof value);
}

alignas(16) unsigned char g_region[0x100];

}  // namespace

void Standin_PrepareKelvane(int argc, char** argv) {
    if (HasOption(argc, argv, "--hoverlook-dll")) {
        if (FILE* f = std::fopen("Hoverlook.dll", "wb")) {
            std::fputs("MZ", f);
            std::fclose(f);
        }
    }
    if (HasOption(argc, argv, "--unhookable-pause-test")) {
        // An entry no hook can be laid on: an instruction that does not exist in 64-bit code.
        void* entry = reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleW(L"engine.dll"), "?IsGameTimePaused@GAME@@YA_NXZ"));
        const unsigned char invalid[] = {0x06, 0xC3};
        DWORD old = 0;
        // Only when the export exists and can be made writable are the bytes written, the old
        // protection restored and the instruction cache flushed. Otherwise the entry is left
        // untouched.
        if (entry != nullptr && VirtualProtect(entry, sizeof invalid, PAGE_EXECUTE_READWRITE, &old)) {
            std::memcpy(entry, invalid, sizeof invalid);
            VirtualProtect(entry, sizeof invalid, old, &old);
            FlushInstructionCache(GetCurrentProcess(), entry, sizeof invalid);
        }
    }
}

void Standin_ScriptKelvane(HMODULE kelvane, int argc, char** argv) {
    g_mainThread = GetCurrentThreadId();
    if (kelvane == nullptr) return;
    if (!HasOption(argc, argv, "--real-keys"))
        PatchImport(kelvane, "user32.dll", "GetAsyncKeyState", reinterpret_cast<void*>(&ScriptedKeyState));
    if (void* real = PatchImport(kelvane, "kernel32.dll", "Sleep", reinterpret_cast<void*>(&PacedSleep)))
        g_realSleep = reinterpret_cast<SleepFn>(real);
    PatchImport(kelvane, "user32.dll", "SendInput", reinterpret_cast<void*>(&JournalSendInput));
    PatchImport(kelvane, "user32.dll", "SwitchToThisWindow", reinterpret_cast<void*>(&JournalSwitchToThisWindow));
    PatchImport(kelvane, "user32.dll", "SetForegroundWindow", reinterpret_cast<void*>(&JournalSetForegroundWindow));
}

uint64_t Standin_HotkeyPasses() { return g_passes.load(); }
uint64_t Standin_KeyReads() { return g_keyReads.load(); }

bool Standin_WaitHotkeyPasses(uint64_t count) { return WaitUntil(g_passes.load() + count); }

uint64_t Standin_HoldKeys(std::initializer_list<int> keys, int passes) {
    int i = 0;
    for (int key : keys)
        if (i < kMaxKeys) g_keys[i++].store(key);
    // Unused slots get -1, so keys from an earlier hold are dropped. Keys beyond kMaxKeys are
    // ignored.
    for (; i < kMaxKeys; ++i) g_keys[i].store(-1);
    // From the next whole pass on: the one under way may have read some keys already.
    const uint64_t from = g_passes.load() + 1;
    // The end is stored before the start. While no hold is in force (start at ~0), a read between
    // the two stores still sees an empty window.
    g_holdUntil.store(from + static_cast<uint64_t>(passes));
    g_holdFrom.store(from);
    return from + static_cast<uint64_t>(passes);
}

bool Standin_PressKeys(std::initializer_list<int> keys, int passes) {
    const bool done = WaitUntil(Standin_HoldKeys(keys, passes));
    // The hold ends here even on time-out, so later passes read no scripted keys.
    g_holdFrom.store(~0ull);
    return done;
}

void Standin_HoldGameKeys(std::initializer_list<int> keys) {
    // Drops every held bit but keeps pending presses. Codes outside 0..255 are ignored.
    for (auto& k : g_gameKeys) k.fetch_and(1);
    for (int key : keys)
        if (key >= 0 && key < 256) g_gameKeys[key].fetch_or(0x80);
}

void Standin_PressGameKey(int key) {
    if (key >= 0 && key < 256) g_gameKeys[key].fetch_or(1);
}

void Standin_SetupFrames() {
    const StandinHostObjects* o = Standin_HostObjects();
    Standin_SetResult("?GetMainPlayer@GameEngine@GAME@@", reinterpret_cast<uint64_t>(o->player));
    Standin_SetResult("?GetRegion@Entity@GAME@@", reinterpret_cast<uint64_t>(g_region));
    Standin_SetResult("?IsActive@WinWindow@GAME@@", 1);
    Standin_SetResult("?GetElapsedTime@Timer@GAME@@", 16);
    Standin_SetResult("?GetActionState@Character@GAME@@", 0);
}

void Standin_RunFrame(int elapsedMs) {
    // Going through int64_t sign-extends a negative elapsed time, so the configured int result
    // reads back with its sign.
    Standin_SetResult("?GetElapsedTime@Timer@GAME@@", static_cast<uint64_t>(static_cast<int64_t>(elapsedMs)));
    // Runs the game's per-frame function, then the HUD update with the same elapsed time, then the
    // UI render pass.
    Standin_GameFrame(Standin_HostObjects()->frame, 0x5a, 0, 0);
    Standin_HudUpdate(Standin_HostObjects()->frame, static_cast<uint64_t>(static_cast<int64_t>(elapsedMs)), 0, 0);
    Standin_RenderFrameUi();
}

uint64_t Standin_GameFrames() { return Standin_JournalCount(kStandinGameCall, "GameFrame"); }

uint8_t Standin_HudByte() { return static_cast<const uint8_t*>(Standin_HostObjects()->frame)[standin::kFrameHud]; }
