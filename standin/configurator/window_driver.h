// Driving the settings window as a player would, with the standard messages, from any thread of the game's
// process: find it by its caption, find its controls by class and text (in the order the window made them), click,
// choose and slide; and take its picture.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

inline constexpr wchar_t kConfiguratorTitle[] = L"Kelvane v1.107 PT Configurator";

// The window once it shows, or null after `timeoutMs`; `meanwhile` runs between looks (the game's frames).
template <class Meanwhile>
HWND WaitForConfigurator(DWORD timeoutMs, Meanwhile meanwhile) {
    const ULONGLONG until = GetTickCount64() + timeoutMs;
    for (;;) {
        HWND form = FindWindowW(nullptr, kConfiguratorTitle);
        if (form != nullptr && IsWindowVisible(form)) return form;
        if (GetTickCount64() >= until) return nullptr;
        meanwhile();
        Sleep(5);
    }
}
inline HWND WaitForConfigurator(DWORD timeoutMs) {
    return WaitForConfigurator(timeoutMs, [] {});
}

// Whether the window is gone within `timeoutMs`; `meanwhile` runs between looks.
template <class Meanwhile>
bool WaitUntilClosed(HWND form, DWORD timeoutMs, Meanwhile meanwhile) {
    const ULONGLONG until = GetTickCount64() + timeoutMs;
    while (IsWindow(form)) {
        if (GetTickCount64() >= until) return false;
        meanwhile();
        Sleep(5);
    }
    return true;
}

struct Control {
    HWND handle;
    std::wstring windowClass;
    std::wstring text;
};

// Every control of the window, in the order the window made them (their ids).
inline std::vector<Control> Controls(HWND form) {
    std::vector<std::pair<int, Control>> found;
    EnumChildWindows(
        form,
        [](HWND child, LPARAM list) -> BOOL {
            wchar_t windowClass[64] = {};
            wchar_t text[512] = {};
            GetClassNameW(child, windowClass, 64);
            GetWindowTextW(child, text, 512);
            reinterpret_cast<std::vector<std::pair<int, Control>>*>(list)->push_back(
                {GetDlgCtrlID(child), Control{child, windowClass, text}});
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Control> out;
    for (auto& [id, c] : found) out.push_back(std::move(c));
    return out;
}

inline LONG ButtonKind(const Control& c) {
    return c.windowClass == L"Button" ? GetWindowLongW(c.handle, GWL_STYLE) & BS_TYPEMASK : -1;
}
inline bool IsCheckBox(const Control& c) { return ButtonKind(c) == BS_AUTOCHECKBOX; }
inline bool IsPushButton(const Control& c) { return ButtonKind(c) == BS_PUSHBUTTON; }
inline bool IsGroup(const Control& c) { return ButtonKind(c) == BS_GROUPBOX; }
inline bool IsLabel(const Control& c) { return c.windowClass == L"Static"; }

// The `nth` control (from 0) of a kind that reads `text`; null when there is none.
inline HWND Find(HWND form, bool (*kind)(const Control&), std::wstring_view text, int nth = 0) {
    for (const Control& c : Controls(form))
        if (kind(c) && c.text == text && nth-- == 0) return c.handle;
    return nullptr;
}

// The control the window made `offset` places after `control` (a slider's text, a list after its label).
inline HWND Beside(HWND control, int offset) {
    if (control == nullptr) return nullptr;
    const std::vector<Control> all = Controls(GetParent(control));
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].handle == control && i + offset < all.size()) return all[i + offset].handle;
    return nullptr;
}

inline std::vector<HWND> Sliders(HWND form) {
    std::vector<HWND> out;
    for (const Control& c : Controls(form))
        if (c.windowClass == TRACKBAR_CLASSW) out.push_back(c.handle);
    return out;
}

inline std::wstring TextOf(HWND control) {
    wchar_t text[512] = {};
    GetWindowTextW(control, text, 512);
    return text;
}

inline bool Checked(HWND box) { return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }
inline void Click(HWND control) { SendMessageW(control, BM_CLICK, 0, 0); }

// As the user's drag ends: the slider at `position`, its parent told.
inline void MoveSlider(HWND slider, int position) {
    SendMessageW(slider, TBM_SETPOS, TRUE, position);
    const auto from = reinterpret_cast<LPARAM>(slider);
    SendMessageW(GetParent(slider), WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, position), from);
    SendMessageW(GetParent(slider), WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), from);
}
inline int SliderPosition(HWND slider) { return static_cast<int>(SendMessageW(slider, TBM_GETPOS, 0, 0)); }
inline int SliderMaximum(HWND slider) { return static_cast<int>(SendMessageW(slider, TBM_GETRANGEMAX, 0, 0)); }

inline std::vector<std::wstring> ComboItems(HWND combo) {
    std::vector<std::wstring> items;
    const int n = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        wchar_t text[256] = {};
        SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        items.emplace_back(text);
    }
    return items;
}

// As the user's choice in a drop-down list: the entry selected, the parent told.
inline void Choose(HWND combo, int index) {
    SendMessageW(combo, CB_SETCURSEL, index, 0);
    SendMessageW(GetParent(combo), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo));
}

// The list right after a label ("Prefix", "Teleport List").
inline HWND ListAfter(HWND form, const wchar_t* label) { return Beside(Find(form, IsLabel, label), 1); }

// The colour of the client pixel 3 pixels in from the bottom right corner, painted anew by the window's own thread
// first (an unpainted window reads black); `meanwhile` runs between tries (the game's frames).
template <class Meanwhile>
COLORREF CornerColour(HWND form, Meanwhile meanwhile) {
    COLORREF colour = 0;
    for (int i = 0; i < 200 && (colour == 0 || colour == CLR_INVALID); ++i) {
        meanwhile();
        RedrawWindow(form, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        Sleep(10);
        RECT client{};
        GetClientRect(form, &client);
        HDC dc = GetDC(form);
        colour = GetPixel(dc, client.right - 3, client.bottom - 3);
        ReleaseDC(form, dc);
    }
    return colour;
}
inline COLORREF CornerColour(HWND form) {
    return CornerColour(form, [] {});
}

// The whole window as the screen shows it, top-down, 0x00RRGGBB per pixel; empty when it cannot be read.
inline std::vector<uint32_t> WindowPicture(HWND form, int& width, int& height) {
    RECT r{};
    GetWindowRect(form, &r);
    width = r.right - r.left;
    height = r.bottom - r.top;
    std::vector<uint32_t> pixels;
    HDC window = GetWindowDC(form);
    HDC memory = CreateCompatibleDC(window);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap != nullptr && width > 0 && height > 0) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        if (BitBlt(memory, 0, 0, width, height, window, 0, 0, SRCCOPY)) {
            GdiFlush();
            const auto* p = static_cast<const uint32_t*>(bits);
            pixels.assign(p, p + static_cast<size_t>(width) * height);
        }
        SelectObject(memory, old);
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
    ReleaseDC(form, window);
    return pixels;
}
