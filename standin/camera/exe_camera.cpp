// Ashvale.exe's outside camera component: a thread of its own that installs Kelvane's exported mouse hook with the
// Windows hook mechanism and runs a message loop, as such a component does (see camera.h). Below Kelvane's hook it
// keeps one of its own that notes the cursor positions the system hands on, so that a scenario knows what Kelvane
// was given and that Kelvane passes each event on.
#include "camera/camera.h"

#include <atomic>

#include "runtime/standin_runtime.h"

namespace {

constexpr UINT kSetKey = WM_APP + 1;   // wParam the key, lParam 1 down, 0 up
constexpr UINT kDeliver = WM_APP + 2;  // wParam the code, lParam the event
constexpr UINT kSync = WM_APP + 3;

HOOKPROC g_kelvaneHook = nullptr;
HMODULE g_kelvane = nullptr;
DWORD g_threadId = 0;
HANDLE g_ready = nullptr;
HANDLE g_done = nullptr;
std::atomic<bool> g_installed{false};
LRESULT g_answer = 0;

// The component's own hook, below Kelvane's: notes where the cursor went.
LRESULT CALLBACK NoteMove(int code, WPARAM message, LPARAM data) {
    if (code == HC_ACTION && message == WM_MOUSEMOVE) {
        const POINT pt = reinterpret_cast<const MSLLHOOKSTRUCT*>(data)->pt;
        char text[64];
        wsprintfA(text, "%ld,%ld", pt.x, pt.y);
        Standin_JournalNote(kStandinNote, "mouse passed on", text);
    }
    return CallNextHookEx(nullptr, code, message, data);
}

DWORD WINAPI HookThread(void*) {
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue, before anyone posts to it
    const HHOOK below = SetWindowsHookExW(WH_MOUSE_LL, &NoteMove, GetModuleHandleW(nullptr), 0);
    const HHOOK kelvane = SetWindowsHookExW(WH_MOUSE_LL, g_kelvaneHook, g_kelvane, 0);
    g_installed = below != nullptr && kelvane != nullptr;
    SetEvent(g_ready);
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == kSetKey) {
            BYTE keys[256];
            GetKeyboardState(keys);
            keys[msg.wParam & 0xff] = msg.lParam != 0 ? 0x80 : 0;
            SetKeyboardState(keys);
        } else if (msg.message == kDeliver) {
            g_answer = g_kelvaneHook(static_cast<int>(msg.wParam), WM_MOUSEMOVE, msg.lParam);
        } else if (msg.message != kSync) {
            DispatchMessageW(&msg);
            continue;
        }
        SetEvent(g_done);
    }
    return 0;
}

// Hands the hook's thread a message and waits until it has handled it (and, before it, any input sent to it).
void Send(UINT message, WPARAM w, LPARAM l) {
    ResetEvent(g_done);
    PostThreadMessageW(g_threadId, message, w, l);
    WaitForSingleObject(g_done, 5000);
}

}  // namespace

bool Standin_InstallMouseHook(HMODULE kelvane) {
    g_kelvane = kelvane;
    g_kelvaneHook = reinterpret_cast<HOOKPROC>(GetProcAddress(kelvane, "Hoverlook_MouseHook"));
    if (g_kelvaneHook == nullptr) return false;
    g_ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    g_done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const HANDLE thread = CreateThread(nullptr, 0, &HookThread, nullptr, 0, &g_threadId);
    if (thread == nullptr) return false;
    CloseHandle(thread);
    WaitForSingleObject(g_ready, 5000);
    return g_installed;
}

void Standin_SetHookKey(int key, bool down) { Send(kSetKey, static_cast<WPARAM>(key), down ? 1 : 0); }

LRESULT Standin_MoveMouse(int x, int y, bool direct, int code) {
    if (direct) {
        MSLLHOOKSTRUCT event{};
        event.pt = POINT{x, y};
        event.time = GetTickCount();
        Send(kDeliver, static_cast<WPARAM>(code), reinterpret_cast<LPARAM>(&event));
        return g_answer;
    }
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = MulDiv(x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = MulDiv(y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &input, sizeof input);
    Send(kSync, 0, 0);
    return 0;
}
