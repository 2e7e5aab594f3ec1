// The widget layer under Wine: a form runs its loop on the test's thread while a driver thread finds its
// controls and drives them with the standard messages, as a test of the settings window does.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ui/ui.h"

namespace {

// Runs `driver` on a thread of its own while the form's loop runs here; whatever the driver does, the form is
// closed when it ends.
void DriveWhileRunning(ui::Form& form, const std::function<void()>& driver) {
    // The driver runs on its own thread while run() below holds this one, and the lambda captures
    // by reference. Calling close() after the driver returns is what lets run() return.
    std::thread t([&] {
        driver();
        form.close();
    });
    form.run();
    // Joining after run() returns ensures the driver thread has finished before the form and the
    // test's captured locals go out of scope.
    t.join();
}

ui::FormStyle Style(int width = 400, int height = 300) {
    ui::FormStyle style;
    style.caption = L"Widget test";
    style.clientWidth = width;
    style.clientHeight = height;
    return style;
}

// The notification a control's parent gets when the user changes a drop-down list.
void ChooseInCombo(HWND combo, int index) {
    // CB_SETCURSEL changes the selection without notifying anyone. So the CBN_SELCHANGE that a
    // user's choice would produce is sent to the parent by hand, with the control's ID and handle.
    SendMessageW(combo, CB_SETCURSEL, index, 0);
    SendMessageW(GetParent(combo), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo));
}

void MoveSlider(HWND slider, int position) {
    // TBM_SETPOS moves the thumb silently. The two WM_HSCROLL messages then replay what a drag
    // tells the parent: the final thumb position and the end of tracking, with the slider's handle
    // in lParam.
    SendMessageW(slider, TBM_SETPOS, TRUE, position);
    const auto from = reinterpret_cast<LPARAM>(slider);
    SendMessageW(GetParent(slider), WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, position), from);
    SendMessageW(GetParent(slider), WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), from);
}

}  // namespace

TEST(Widgets, EachKindCallsItsHandlerWithWhatTheUserChose) {
    ui::Form form(Style());
    ASSERT_TRUE(form.created());
    int clicks = 0;
    std::vector<bool> toggles;
    std::vector<int> slides;
    std::vector<int> choices;
    ui::Button& button = form.button({10, 10, 80, 24}, L"Press", [&] { ++clicks; });
    ui::CheckBox& box = form.checkBox({10, 40, 120, 18}, L"Tick", true, [&](bool on) { toggles.push_back(on); });
    ui::Slider& slider = form.slider({10, 70, 200, 30}, 250, 50, [&](int p) { slides.push_back(p); });
    ui::ComboBox& combo = form.comboBox({10, 110, 150, 24}, {L"one", L"two", L"three"}, 1,
                                        [&](int i) { choices.push_back(i); });
    // Before the loop runs, each control already reports the initial value it was given.
    EXPECT_TRUE(box.checked());
    EXPECT_EQ(slider.value(), 50);
    EXPECT_EQ(combo.selection(), 1);
    EXPECT_EQ(combo.count(), 3);

    DriveWhileRunning(form, [&] {
        SendMessageW(button.handle(), BM_CLICK, 0, 0);
        // The box starts ticked, so two clicks report false and then true.
        SendMessageW(box.handle(), BM_CLICK, 0, 0);
        SendMessageW(box.handle(), BM_CLICK, 0, 0);
        MoveSlider(slider.handle(), 120);
        MoveSlider(slider.handle(), 120);  // no new position: no call
        MoveSlider(slider.handle(), 250);
        ChooseInCombo(combo.handle(), 2);
        ChooseInCombo(combo.handle(), 0);
    });
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(toggles, (std::vector<bool>{false, true}));
    // The second move to 120 is not reported because the position did not change. Only 120 and 250
    // reach the handler.
    EXPECT_EQ(slides, (std::vector<int>{120, 250}));
    EXPECT_EQ(choices, (std::vector<int>{2, 0}));
}

TEST(Widgets, SettingAControlInCodeCallsNoHandlerAndADisabledOneIgnoresClicks) {
    ui::Form form(Style());
    int calls = 0;
    ui::CheckBox& box = form.checkBox({10, 10, 120, 18}, L"Tick", false, [&](bool) { ++calls; });
    ui::Slider& slider = form.slider({10, 40, 200, 30}, 100, 0, [&](int) { ++calls; });
    ui::Button& button = form.button({10, 80, 80, 24}, L"Press", [&] { ++calls; });
    DriveWhileRunning(form, [&] {
        // These setters run on the driver thread while the loop runs. The test expects none of
        // them to reach a handler.
        box.setChecked(true);
        slider.setValue(70);
        // An end-of-track message after a value set in code must not report 70 as a user change
        // either.
        SendMessageW(GetParent(slider.handle()), WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0),
                     reinterpret_cast<LPARAM>(slider.handle()));
        button.enable(false);
        // A disabled button ignores BM_CLICK, so this click adds no call.
        SendMessageW(button.handle(), BM_CLICK, 0, 0);
        // These checks run inside the driver while the form is still alive. Afterwards the
        // controls are gone.
        EXPECT_TRUE(box.checked());
        EXPECT_EQ(slider.value(), 70);
        EXPECT_FALSE(button.enabled());
    });
    EXPECT_EQ(calls, 0);
}

// Escape on any control, the close box and close() all end the loop; a WM_QUIT for the thread ends it too and is
// handed on.
TEST(Widgets, TheLoopEndsOnEscapeTheCloseBoxAndAQuit) {
    const std::vector<std::pair<const char*, std::function<void(ui::Form&, HWND)>>> ways = {
        {"escape on a check box", [](ui::Form&, HWND box) { PostMessageW(box, WM_KEYDOWN, VK_ESCAPE, 0); }},
        {"escape on the form", [](ui::Form& f, HWND) { PostMessageW(f.handle(), WM_KEYDOWN, VK_ESCAPE, 0); }},
        {"close box", [](ui::Form& f, HWND) { PostMessageW(f.handle(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
    for (const auto& [name, way] : ways) {
        SCOPED_TRACE(name);
        ui::Form form(Style());
        HWND box = form.checkBox({10, 10, 120, 18}, L"Tick", false, nullptr).handle();
        // Structured bindings cannot be captured directly before C++20, so the init-capture copies
        // the function into the thread.
        std::thread t([&, way = way] {
            Sleep(50);
            // Each way posts rather than sends. The message waits in the form thread's queue until
            // run() takes it.
            way(form, box);
        });
        form.run();
        t.join();
        // However the loop ended, the test expects the controls destroyed and the form's handle
        // reset to null.
        EXPECT_FALSE(IsWindow(box));
        EXPECT_EQ(form.handle(), nullptr);
    }
    ui::Form form(Style());
    // The quit is queued on this thread before run() starts. run() must end on it and leave a
    // WM_QUIT with the same code, 7, in the queue.
    PostQuitMessage(7);
    form.run();
    MSG msg{};
    // PM_REMOVE takes the quit message out, so it cannot end a later test's loop.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 7u);
}

TEST(Widgets, AHandlerThatThrowsLeavesTheFormRunning) {
    ui::Form form(Style());
    int after = 0;
    ui::Button& bad = form.button({10, 10, 80, 24}, L"Bad", [] { throw std::runtime_error("no"); });
    ui::Button& good = form.button({10, 40, 80, 24}, L"Good", [&] { ++after; });
    DriveWhileRunning(form, [&] {
        // This handler throws, and the test expects the exception to be contained. The next click
        // must still reach its handler.
        SendMessageW(bad.handle(), BM_CLICK, 0, 0);
        SendMessageW(good.handle(), BM_CLICK, 0, 0);
    });
    EXPECT_EQ(after, 1);
}

TEST(Widgets, TooltipsAndTextsCanBeReadBack) {
    ui::Form form(Style());
    ui::Label& label = form.label({10, 10, 200, 20}, L"first");
    ui::CheckBox& box = form.checkBox({10, 40, 120, 18}, L"Tick", false, nullptr);
    form.tooltip(box, L"line one\nline two");
    label.setText(L"second");
    EXPECT_EQ(label.text(), L"second");
    // Tooltip windows are top-level and more than one may exist. The search walks them by class
    // until it finds the one owned by this form.
    HWND tips = FindWindowExW(nullptr, nullptr, TOOLTIPS_CLASSW, nullptr);
    while (tips != nullptr && GetWindow(tips, GW_OWNER) != form.handle())
        tips = FindWindowExW(nullptr, tips, TOOLTIPS_CLASSW, nullptr);
    ASSERT_NE(tips, nullptr);
    wchar_t text[64] = {};
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = form.handle();
    // The lookup uses the form as hwnd and the control's handle as uId. The tooltip's registration
    // must match this pair for text to come back.
    tool.uId = reinterpret_cast<UINT_PTR>(box.handle());
    tool.lpszText = text;
    // wParam passes the buffer size in characters, matching the 64-element array.
    SendMessageW(tips, TTM_GETTEXTW, 64, reinterpret_cast<LPARAM>(&tool));
    EXPECT_STREQ(text, L"line one\nline two");
}

TEST(Widgets, CentredOnTheScreenOrAtItsEdge) {
    // (1920 − 960) / 2 = 480. A window as wide as the screen or wider gets origin 0 rather than a
    // negative one.
    EXPECT_EQ(ui::CenteredOrigin(1920, 960), 480);
    EXPECT_EQ(ui::CenteredOrigin(1280, 1280), 0);
    EXPECT_EQ(ui::CenteredOrigin(1280, 1920), 0);
}

TEST(Widgets, ClientAreaAsAskedEvenBeyondTheScreen) {
    // The second size is larger than the first. The form is expected to give exactly the requested
    // client area either way.
    for (const auto& [w, h] : {std::pair{960, 768}, std::pair{1920, 1536}}) {
        ui::Form form(Style(w, h));
        RECT client{};
        GetClientRect(form.handle(), &client);
        EXPECT_EQ(client.right, w);
        EXPECT_EQ(client.bottom, h);
    }
}

// Wine draws a form's close box as a letter of the Marlett font: without the font the box shows an "r".
TEST(FormCaption, TheCloseBoxFontIsThere) {
    const HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SYMBOL_CHARSET, OUT_DEFAULT_PRECIS,
                                   CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Marlett");
    ASSERT_NE(font, nullptr);
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, font);
    wchar_t face[LF_FACESIZE] = {};
    // If Marlett is missing, the font mapper substitutes another face. Reading the chosen face
    // name back is what detects its absence.
    GetTextFaceW(dc, LF_FACESIZE, face);
    // The old font is reselected before the DC and font are deleted, so the font is no longer
    // selected when it is freed.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(font);
    EXPECT_STREQ(face, L"Marlett");
}
