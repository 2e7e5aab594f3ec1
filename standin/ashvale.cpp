// Ashvale.exe, the stand-in game's executable. Lives in <root>/x64 and runs with <root>
// as its working folder. It creates the game window, sets up the game's objects in its
// modules (Game.dll and Engine.dll, imported, so the loader maps them from x64/ before
// anything else runs), loads Kelvane.dll from the root as the outside loader does, then
// runs the scenarios chosen with --gtest_filter, or the demo with --demo or with no argument at all.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "ashvale.h"
#include "calendar/date_seam.h"
#include "content/game_content.h"
#include "frames/game_frames.h"
#include "patterns/pattern_knobs.h"
#include "play/demo_session.h"
#include "play/play_session.h"
#include "startup/startup_knobs.h"
#include "runtime/standin_runtime.h"

extern "C" __declspec(dllimport) void* Standin_SetupGame(HWND window);

namespace {
AshvaleProcess g_process;

LRESULT CALLBACK window_proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(w, msg, wp, lp);
}

HWND create_window(HINSTANCE instance) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = window_proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = L"Ashvale";
    if (!RegisterClassW(&wc)) return nullptr;
    HWND w = CreateWindowExW(0, L"Ashvale", L"Ashvale", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 1280, 720,
                             nullptr, nullptr, instance, nullptr);
    if (w) ShowWindow(w, SW_SHOW);
    return w;
}

// The outside loader brings the DLL in from the game's folder (our working folder).
HMODULE load_kelvane() {
    wchar_t dir[MAX_PATH];
    const DWORD n = GetCurrentDirectoryW(MAX_PATH, dir);
    if (n == 0 || n >= MAX_PATH - 16) return nullptr;
    std::wstring path(dir, n);
    path += L"\\Kelvane.dll";
    g_process.kelvanePath = path;
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return nullptr;
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    HMODULE loaded = LoadLibraryW(path.c_str());
    QueryPerformanceCounter(&end);
    g_process.kelvaneLoadMs =
        1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
    return loaded;
}

void pump_messages(DWORD milliseconds) {
    const DWORD until = GetTickCount() + milliseconds;
    MSG msg;
    while (static_cast<LONG>(until - GetTickCount()) > 0) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(10);
    }
}

// The demo: the game runs for a moment with Kelvane loaded, then plays a session told in a player's words. Every
// line Kelvane wrote on the debug output as it started, each search with its addresses, goes to the file that
// --startup-log= names.
int run_demo(const char* startupLog) {
    std::printf("Ashvale (stand-in) is running with %ls\n", g_process.kelvanePath.c_str());
    pump_messages(500);
    if (FILE* log = startupLog != nullptr ? std::fopen(startupLog, "w") : nullptr) {
        StandinEntry e;
        for (uint64_t i = 0; Standin_JournalEntry(i, &e); ++i)
            if (e.kind == kStandinDebugString) std::fputs(e.text, log);
        std::fclose(log);
    }
    return Standin_DemoSession(g_process.kelvane, L"kelvane-overlay.png", L"kelvane-settings.png");
}

// Whatever a scenario tested, the DLL must never have handed the game's heap a block it did not allocate, nor a
// game function an argument its declaration does not allow.
class GameHeapCheck : public testing::Environment {
public:
    void TearDown() override {
        const uint64_t n = Standin_HeapForeignFrees();
        EXPECT_EQ(n, 0u) << "the game's heap was asked to free " << n << " foreign block(s), the last at "
                         << Standin_HeapLastForeign();
        EXPECT_EQ(Standin_ArgumentFaults(), 0u) << "a game function got an argument out of its range (the journal's "
                                                   "notes name it)";
    }
};
}  // namespace

const AshvaleProcess& Ashvale() { return g_process; }

int main(int argc, char** argv) {
    // Started by hand, without an argument, the game plays the demo. The scenarios are not for that: each needs the
    // game folder and the arguments of its own ctest entry.
    char demoFlag[] = "--demo";
    char* demoArgv[] = {argv[0], demoFlag, nullptr};
    if (argc == 1) {
        std::printf("Ashvale (stand-in) without an argument plays the demo, as --demo does. Each test scenario runs in a "
                    "game folder of its own with its own arguments: ctest -R <name> in the build folder runs one, "
                    "--gtest_list_tests lists them.\n\n");
        argc = 2;
        argv = demoArgv;
    }
    bool demo = false;
    const char* startupLog = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--demo") == 0) demo = true;
        if (std::strncmp(argv[i], "--startup-log=", 14) == 0) startupLog = argv[i] + 14;
    }

    Standin_StartMessageBoxWatcher();
    Standin_CaptureDebugStrings(0);

    const HINSTANCE instance = GetModuleHandleW(nullptr);
    g_process.window = create_window(instance);
    if (!g_process.window) {
        std::fprintf(stderr, "Ashvale: cannot create the game window (%lu)\n", GetLastError());
        return 3;
    }
    g_process.mainAppObject = Standin_SetupGame(g_process.window);
    Standin_PreparePatterns(argc, argv, g_process.mainAppObject);
    Standin_PrepareKelvane(argc, argv);
    Standin_PrepareStartup(argc, argv);
    Standin_PrepareDate(argc, argv);
    Standin_PrepareContent(argc, argv);
    play::PrepareSettings(argc, argv);
    g_process.kelvane = load_kelvane();
    Standin_ScriptKelvane(g_process.kelvane, argc, argv);
    if (!g_process.kelvane) {
        std::fprintf(stderr, "Ashvale: cannot load %ls (%lu)\n", g_process.kelvanePath.c_str(), GetLastError());
        return 2;
    }
    Standin_StartGame();

    int rc = 0;
    if (demo) {
        rc = run_demo(startupLog);
    } else {
        testing::InitGoogleTest(&argc, argv);
        testing::AddGlobalTestEnvironment(new GameHeapCheck);
        rc = RUN_ALL_TESTS();
    }
    // The game ends without an orderly exit: Kelvane's hotkey thread still runs, and a thread that
    // exit kills while it holds a lock would leave the exit code waiting on that lock forever.
    std::fflush(stdout);
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(rc));
    return rc;
}
