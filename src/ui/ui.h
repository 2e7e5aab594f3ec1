// Our small widget layer over the standard Win32 controls: a form (a top-level window with a caption bar and a
// background picture), and on it labels, push buttons, check boxes, sliders, drop-down lists and group frames,
// with tooltips. Every control is a standard one, so that anyone (a test in the same process included) can find
// it by class and text and drive it with the usual messages: BM_CLICK, CB_SETCURSEL + CBN_SELCHANGE, TBM_SETPOS +
// WM_HSCROLL.
//
// A form and its controls belong to the thread that made them, which runs `Form::run`; every handler is called
// on that thread. Handlers may throw: what they throw is dropped at the form's edge, never passed through the
// system's window procedures.
#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/bitmap_file.h"

namespace ui {

// In the form's client pixels.
struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class Form;

// A control of a form; the form owns it and destroys it with itself.
class Widget {
public:
    virtual ~Widget() = default;
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    HWND handle() const noexcept { return handle_; }
    void enable(bool on) const noexcept;
    bool enabled() const noexcept;
    void setText(std::wstring_view text) const;
    std::wstring text() const;

protected:
    Widget() = default;

private:
    friend class Form;
    // What the control told the form: a WM_COMMAND notification code, or a WM_HSCROLL.
    virtual void notified(WORD) {}
    virtual void scrolled() {}

    HWND handle_ = nullptr;
};

class Label final : public Widget {};

class Group final : public Widget {};

class Button final : public Widget {
public:
    explicit Button(std::function<void()> onClick) : onClick_(std::move(onClick)) {}

private:
    void notified(WORD code) override;
    std::function<void()> onClick_;
};

class CheckBox final : public Widget {
public:
    explicit CheckBox(std::function<void(bool)> onToggle) : onToggle_(std::move(onToggle)) {}
    bool checked() const noexcept;
    // Sets the box without calling its handler.
    void setChecked(bool on) const noexcept;

private:
    void notified(WORD code) override;
    std::function<void(bool)> onToggle_;
};

// Its handler runs once for each new position, however it got there (a drag, a key, a message); `setValue`
// moves it without calling the handler.
class Slider final : public Widget {
public:
    explicit Slider(std::function<void(int)> onChange) : onChange_(std::move(onChange)) {}
    int value() const noexcept;
    void setValue(int position);
    void setMaximum(int maximum) const noexcept;

private:
    void scrolled() override;
    std::function<void(int)> onChange_;
    int last_ = 0;
};

// A drop-down list of texts; the handler gets the index chosen.
class ComboBox final : public Widget {
public:
    explicit ComboBox(std::function<void(int)> onSelect) : onSelect_(std::move(onSelect)) {}
    int selection() const noexcept;  // -1: none
    int count() const noexcept;
    // New entries, `selected` chosen (none when it is not one of them), without calling the handler.
    void setItems(const std::vector<std::wstring>& items, int selected) const;

private:
    void notified(WORD code) override;
    std::function<void(int)> onSelect_;
};

struct LabelLook {
    bool centered = false;
    int fontHeight = 0;  // pixels; 0: the form's font
};

struct FormStyle {
    std::wstring caption;
    int x = 0;  // where the outer window's top-left corner goes on the screen
    int y = 0;
    int clientWidth = 0;
    int clientHeight = 0;
    int fontHeight = 13;       // pixels, of the controls' text
    std::wstring iconFrom;     // a module whose first icon the form shows; none when empty or iconless
    Picture background;        // stretched over the form, and seen behind the text of its labels, check boxes,
                               // frames and sliders; none when empty
};

// A top-level window: caption bar, close box and taskbar button; no resizing, minimising or maximising.
// Escape pressed on it or on any of its controls closes it, as do its close box and `close`.
class Form {
public:
    explicit Form(const FormStyle& style);
    ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    // False when the window could not be made; the form then shows nothing and `run` returns at once.
    bool created() const noexcept { return window_ != nullptr; }
    HWND handle() const noexcept { return window_; }

    Label& label(Rect at, std::wstring_view text, LabelLook look = {});
    Group& group(Rect at, std::wstring_view caption);
    Button& button(Rect at, std::wstring_view text, std::function<void()> onClick);
    CheckBox& checkBox(Rect at, std::wstring_view text, bool checked, std::function<void(bool)> onToggle);
    Slider& slider(Rect at, int maximum, int value, std::function<void(int)> onChange);
    // `at.height` is the closed box's; the list opens below it, `listRows` entries high.
    ComboBox& comboBox(Rect at, const std::vector<std::wstring>& items, int selected, std::function<void(int)> onSelect,
                       int listRows = 12);
    // Shown while the mouse rests on the control; "\n" breaks lines.
    void tooltip(const Widget& on, std::wstring_view text);

    // Shows the form and handles its messages until it is closed. A WM_QUIT that arrives meanwhile ends it too
    // and is posted again for the thread's own loop.
    void run();
    // Asks the form to close; from any thread.
    void close() const noexcept;
    // Calls `tick` on the form's thread about every `ms` milliseconds while the form is open, until it returns false.
    void every(UINT ms, std::function<bool()> tick);

private:
    friend LRESULT CALLBACK FormProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    HWND makeControl(const wchar_t* windowClass, DWORD style, Rect at, std::wstring_view text, HFONT font);
    template <class W>
    W& adopt(std::unique_ptr<W> widget, HWND made);
    Widget* widgetOf(HWND control) const noexcept;
    bool owns(HWND window) const noexcept;
    LRESULT backgroundFor(HDC dc, HWND control) const noexcept;

    HWND window_ = nullptr;
    HWND tooltips_ = nullptr;
    HFONT font_ = nullptr;
    std::vector<HFONT> ownFonts_;
    HBRUSH background_ = nullptr;  // the picture stretched to the client area
    HICON bigIcon_ = nullptr;
    HICON smallIcon_ = nullptr;
    std::vector<std::unique_ptr<Widget>> widgets_;  // control id - 1
    std::vector<std::function<bool()>> ticks_;      // timer id - 1
};

// The top-left corner that centres `size` pixels on a screen of `screen` pixels; 0 when it does not fit.
int CenteredOrigin(int screen, int size) noexcept;

}  // namespace ui
