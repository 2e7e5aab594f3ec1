#include "startup/startup.h"

#include <tlhelp32.h>

#include <cstring>
#include <cwchar>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "hostapi/host_functions.h"
#include "startup/binding_report.h"
#include "startup/hook_table.h"
#include "startup/hotkey_thread.h"
#include "startup/pattern_searches.h"
#include "startup/report.h"
#include "startup/settings.h"
#include "startup/settings_file.h"

HMODULE OwnModuleHandle = nullptr;
HMODULE EngineModule = nullptr;
HMODULE GameModule = nullptr;
uint32_t HostProcessId = 0;
HANDLE HostProcessHandle = nullptr;
HWND HostWindow = nullptr;
bool IsYear2021 = true;
bool IsHalloween = false;

namespace {

constexpr wchar_t kGameExecutable[] = L"Ashvale.exe";
constexpr wchar_t kGameWindow[] = L"Ashvale";  // its class and its title

// The executable's file name part of a process entry or module path.
const wchar_t* BaseName(const wchar_t* path) {
    const wchar_t* name = path;
    for (const wchar_t* c = path; *c != L'\0'; ++c)
        if (*c == L'\\' || *c == L'/') name = c + 1;
    return name;
}

}  // namespace

bool CheckHostFunctionsBound() {
    startup::RefuseBindingsUnsafeToReplace(CurrentHookSettings());
    const std::vector<const host::HostBinding*> unbound = host::ListUnboundHostFunctions();
    if (unbound.empty()) return true;
    // The box keeps to the first and the count; the debug output names each with the game's own names.
    std::wstring first;
    for (const char* c = unbound.front()->pointerName; *c != '\0'; ++c) first += static_cast<wchar_t>(*c);
    const std::wstring text =
        unbound.size() == 1
            ? L"Game function not found: " + first + L".\nThe debug output names it, with the game's own names."
            : L"Game functions not found: " + std::to_wstring(unbound.size()) + L", the first: " + first +
                  L".\nThe debug output names them all, with the game's own names.";
    ShowStartupError(text.c_str());
    return false;
}

namespace {

// The box's style, then the caption and the text, each terminated, in one block that the box's thread frees.
constexpr size_t kStyleUnits = sizeof(UINT) / sizeof(wchar_t);

DWORD WINAPI ShowErrorBox(void* parameter) {
    wchar_t* block = static_cast<wchar_t*>(parameter);
    UINT style = 0;
    std::memcpy(&style, block, sizeof style);
    const wchar_t* caption = block + kStyleUnits;
    MessageBoxW(nullptr, caption + std::wcslen(caption) + 1, caption, style);
    delete[] block;
    return 0;
}

}  // namespace

bool ShowErrorBoxAside(const wchar_t* caption, const wchar_t* text, UINT style) noexcept {
    const size_t captionSize = std::wcslen(caption) + 1;
    const size_t textSize = std::wcslen(text) + 1;
    wchar_t* block = new (std::nothrow) wchar_t[kStyleUnits + captionSize + textSize];
    if (block == nullptr) return false;
    std::memcpy(block, &style, sizeof style);
    std::wmemcpy(block + kStyleUnits, caption, captionSize);
    std::wmemcpy(block + kStyleUnits + captionSize, text, textSize);
    KeepImageLoaded();
    HANDLE thread = CreateThread(nullptr, 0, ShowErrorBox, block, 0, nullptr);
    if (thread == nullptr) {
        delete[] block;
        return false;
    }
    CloseHandle(thread);
    return true;
}

void ShowStartupError(const wchar_t* text) noexcept {
    // Inside the entry point the loader lock is held: a box's message loop there would run game window messages
    // under it and block every thread start, end and library load of the game until the box is closed.
    if (!ShowErrorBoxAside(L"ERROR!", text)) ReportProblem("start-up error, no box could show it: %ls", text);
}

void SendKeyEvent(WORD key, bool up) noexcept {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, 0));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &input, sizeof input);
}

HWND BringGameWindowToFront() noexcept {
    HWND game = FindWindowW(kGameWindow, kGameWindow);
    if (game != nullptr) {
        SwitchToThisWindow(game, TRUE);
        SetForegroundWindow(game);
    }
    return game;
}

void KeepImageLoaded() noexcept {
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<LPCWSTR>(&KeepImageLoaded), &self);
}

uint32_t FindHostProcessId() {
    // Only this process can be the game we were loaded into: another process of the same name is
    // someone else's.
    const DWORD self = GetCurrentProcessId();
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 0;
    uint32_t found = 0;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (entry.th32ProcessID != self) continue;
        entry.szExeFile[MAX_PATH - 1] = L'\0';
        if (lstrcmpiW(BaseName(entry.szExeFile), kGameExecutable) == 0) found = self;
        break;
    }
    CloseHandle(snapshot);
    return found;
}

void SetDateFlags(const std::tm& local) {
    if (local.tm_year != 121) IsYear2021 = false;
    if (local.tm_mon == 9 && local.tm_mday == 31) IsHalloween = true;
}

namespace {

void StartSteps() {
    TidySettingsFile(SettingsFilePath);
    ReportUnusableSettingsFile(SettingsFilePath);
    ReadSettings(SettingsFilePath);
    const __time64_t now = _time64(nullptr);
    if (const std::tm* local = _localtime64(&now)) SetDateFlags(*local);
    CheckCrucibleMod(SettingsFilePath);
    ApplyPowerOff();
    // The thread ignores its parameter; it only starts running once the loader lets go of us.
    if (!PowerOff) {
        KeepImageLoaded();
        StartHotkeyThread(new uint8_t{});
    }

    // No game function is ever called through a null pointer: a game build that lacks one is
    // refused like one that lacks a pattern.
    if (!CheckHostFunctionsBound()) return;

    const int failed = RunPatternSearches(ReadableGameImage);
    ReportPatternSearches();
    if (failed != 0) {
        ShowStartupError(L"serious error!");
        return;
    }

    KeepImageLoaded();
    AttachHooks(OwnModuleHandle);
}

}  // namespace

void StartInTheGame() noexcept {
    try {
        StartSteps();
    } catch (const std::exception& e) {
        // Nothing may leave the entry point: this ends start-up like any other failure, with nothing attached.
        ReportProblem("start-up stopped (%s); no hook is attached", e.what());
    } catch (...) {
        ReportProblem("start-up stopped; no hook is attached");
    }
}

void InitializeOnAttach() noexcept {
    if (EngineModule == nullptr || GameModule == nullptr) return;

    HostProcessId = FindHostProcessId();
    if (HostProcessId == 0) return;

    const HANDLE modules = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, HostProcessId);
    if (modules == INVALID_HANDLE_VALUE) {
        ShowStartupError(L"CreateToolhelp32Snapshot");
        return;
    }
    MODULEENTRY32W first{};
    first.dwSize = sizeof first;
    const BOOL listed = Module32FirstW(modules, &first);
    CloseHandle(modules);
    if (!listed) {
        ShowStartupError(L"Module32First");
        return;
    }

    // The game is this process: its memory is ours to read, no handle on another process is needed.
    HostProcessHandle = GetCurrentProcess();

    HostWindow = FindWindowW(kGameWindow, kGameWindow);
    if (HostWindow == nullptr) return;

    // Only in the game: anywhere else Kelvane says nothing.
    startup::ReportHostBindings();
    StartInTheGame();
}
