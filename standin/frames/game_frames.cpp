#include "frames/game_frames.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "import_patch.h"
#include "objects/host_objects.h"
#include "overlay/demo_picture.h"
#include "overlay/ui_frames.h"
#include "runtime/standin_runtime.h"

extern "C" uint64_t Standin_GameFrame(void*, uint64_t, uint64_t, uint64_t);  // patterns/exe_targets.cpp
extern "C" uint64_t Standin_HudUpdate(void*, uint64_t, uint64_t, uint64_t);  // patterns/exe_targets.cpp

namespace {

DWORD g_mainThread = 0;
using SleepFn = void(WINAPI*)(DWORD);
SleepFn g_realSleep = &Sleep;

std::atomic<uint64_t> g_passes{0};
std::atomic<uint64_t> g_keyReads{0};
std::atomic<uint64_t> g_holdFrom{~0ull};
std::atomic<uint64_t> g_holdUntil{0};
constexpr int kMaxKeys = 4;
std::atomic<int> g_keys[kMaxKeys];

SHORT WINAPI ScriptedKeyState(int key) {
    g_keyReads.fetch_add(1);
    const uint64_t pass = g_passes.load();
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
    for (; i < kMaxKeys; ++i) g_keys[i].store(-1);
    // From the next whole pass on: the one under way may have read some keys already.
    const uint64_t from = g_passes.load() + 1;
    g_holdUntil.store(from + static_cast<uint64_t>(passes));
    g_holdFrom.store(from);
    return from + static_cast<uint64_t>(passes);
}

bool Standin_PressKeys(std::initializer_list<int> keys, int passes) {
    const bool done = WaitUntil(Standin_HoldKeys(keys, passes));
    g_holdFrom.store(~0ull);
    return done;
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
    Standin_SetResult("?GetElapsedTime@Timer@GAME@@", static_cast<uint64_t>(static_cast<int64_t>(elapsedMs)));
    Standin_GameFrame(Standin_HostObjects()->frame, 0x5a, 0, 0);
    Standin_HudUpdate(Standin_HostObjects()->frame, static_cast<uint64_t>(static_cast<int64_t>(elapsedMs)), 0, 0);
    Standin_RenderFrameUi();
}

uint64_t Standin_GameFrames() { return Standin_JournalCount(kStandinGameCall, "GameFrame"); }

uint8_t Standin_HudByte() { return static_cast<const uint8_t*>(Standin_HostObjects()->frame)[standin::kFrameHud]; }

std::vector<std::string> Standin_Notes(const char* kind, uint64_t from) {
    std::vector<std::string> notes;
    StandinEntry e{};
    for (uint64_t i = from; Standin_JournalEntry(i, &e); ++i)
        if (e.kind == kStandinNote && std::strcmp(e.name, kind) == 0) notes.push_back(e.text);
    return notes;
}

namespace {

// What a player would call a key that Kelvane sends.
std::string KeyName(unsigned key) {
    switch (key) {
        case VK_MENU: return "Alt";
        case VK_CONTROL: return "Ctrl";
        case VK_SHIFT: return "Shift";
        default: break;
    }
    if (key >= VK_F1 && key <= VK_F24) return "F" + std::to_string(key - VK_F1 + 1);
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return std::string(1, static_cast<char>(key));
    return "key " + std::to_string(key);
}

// "Alt down, Alt up, ..." from the journal's "key 18 down scan 56 size 40".
std::string KeysSent(uint64_t from) {
    std::string out;
    for (const std::string& note : Standin_Notes("input", from)) {
        unsigned key = 0;
        char way[8] = {};
        if (std::sscanf(note.c_str(), "key %u %7s", &key, way) != 2) continue;
        out += (out.empty() ? "" : ", ") + KeyName(key) + " " + way;
    }
    return out.empty() ? "no keys" : out;
}

// A notice's text as the player reads it: the game's colour escapes ("{^y}") left out.
std::string Readable(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "{^") == 0 && i + 3 < text.size() && text[i + 3] == '}') {
            i += 3;
            continue;
        }
        out += text[i];
    }
    const size_t first = out.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : out.substr(first);
}

// The notices shown since `from` ("title|text|flag|colour" in the journal), each as the player reads it; a notice
// whose title and text are both empty is counted in `empty`.
std::vector<std::string> NoticesShown(uint64_t from, int& empty) {
    std::vector<std::string> out;
    empty = 0;
    for (const std::string& note : Standin_Notes("cinematic", from)) {
        const size_t bar = note.find('|');
        const size_t end = note.find('|', bar + 1);
        const std::string title = Readable(note.substr(0, bar));
        const std::string text = Readable(note.substr(bar + 1, end - bar - 1));
        if (title.empty() && text.empty())
            ++empty;
        else
            out.push_back("\"" + title + (title.empty() || text.empty() ? "" : ": ") + text + "\"");
    }
    return out;
}

const char* Shown(uint8_t hudByte) { return hudByte ? "shown" : "hidden"; }

}  // namespace

int Standin_DemoFrames() {
    std::printf("\nThe game runs with Kelvane:\n");
    Standin_SetupFrames();
    const uint64_t before = Standin_GameFrames();
    bool fine = true;
    int empty = 0;

    for (int i = 0; i < 8; ++i) Standin_RunFrame(250);
    const uint64_t ran = Standin_GameFrames() - before;
    std::printf("  8 frames of 250 ms: the game's frame code ran %llu times, inside Kelvane's frame driver\n",
                static_cast<unsigned long long>(ran));
    fine = fine && ran == 8;

    uint64_t from = Standin_JournalSize();
    Standin_SetResult("?GetActionState@Character@GAME@@", 18);  // the player dies ...
    Standin_RunFrame(16);
    Standin_RunFrame(16);
    Standin_SetResult("?GetActionState@Character@GAME@@", 0);  // ... and lives again
    Standin_RunFrame(16);
    const std::vector<std::string> death = NoticesShown(from, empty);
    std::printf("  The player dies: Kelvane shows %s\n", death.empty() ? "no notice" : death.front().c_str());
    fine = fine && death.size() == 1;

    const uint8_t hudBefore = Standin_HudByte();
    const bool ctrl = Standin_PressKeys({VK_CONTROL, VK_F1});
    Standin_RunFrame(16);
    std::printf("  Ctrl+F1: the game's HUD was %s and is now %s%s\n", Shown(hudBefore), Shown(Standin_HudByte()),
                ctrl ? "" : " (Kelvane's hotkey thread did not read the keys)");
    fine = fine && ctrl && Standin_HudByte() != hudBefore;

    from = Standin_JournalSize();
    const bool shift = Standin_PressKeys({VK_SHIFT, VK_F1});
    Standin_RunFrame(16);
    Standin_PressKeys({VK_SHIFT, VK_F1});
    Standin_RunFrame(16);
    const std::vector<std::string> boxes = NoticesShown(from, empty);
    std::printf("  Shift+F1 twice: Kelvane's info boxes are hidden, then shown again");
    for (const std::string& n : boxes) std::printf("; notice %s", n.c_str());
    if (empty != 0) std::printf(" (%d notice(s) say so; their texts come with the info-box labels, not read yet)", empty);
    std::printf("\n");
    fine = fine && shift && boxes.size() + empty == 2;

    // The window goes to the background for a second and comes back.
    from = Standin_JournalSize();
    Standin_SetResult("?IsActive@WinWindow@GAME@@", 0);
    Standin_RunFrame(1000);
    Standin_SetResult("?IsActive@WinWindow@GAME@@", 1);
    Standin_RunFrame(1000);
    // The session's first frame refreshed the frame too: only what came of the window's return counts.
    uint64_t refreshes = 0;
    StandinEntry e{};
    for (uint64_t i = from; Standin_JournalEntry(i, &e); ++i)
        if (e.kind == kStandinGameCall && std::strcmp(e.name, "RefreshFrameObject") == 0) ++refreshes;
    std::printf("  The game window goes to the background and comes back: Kelvane refreshes the game's frame %llu "
                "time(s) and sends %s\n",
                static_cast<unsigned long long>(refreshes), KeysSent(from).c_str());
    fine = fine && refreshes == 1;

    fine = Standin_DemoPicture(L"kelvane-overlay.png") && fine;

    std::printf("  %llu frames in all\n", static_cast<unsigned long long>(Standin_GameFrames() - before));
    if (!fine) std::printf("Something above did not go as it should.\n");
    return fine ? 0 : 1;
}
