/*
 * A small Win32 form toolkit: a Form owns one top-level window of its own class, the child
 * controls made on it and the fonts, brush and icons they use, and it routes control notifications
 * to Widget objects that hold callbacks. FormProc finds the Form from the pointer passed at
 * creation and stored in the window's user data, and Form::handle passes WM_COMMAND and WM_HSCROLL
 * to the widget whose control id is its position in widgets_ plus one. Timers from every use the
 * same scheme over ticks_. run shows the window and pumps messages until WM_DESTROY clears
 * window_; after that, every method that checks window_ does nothing.
 */
#include "ui/ui.h"

#include <commctrl.h>
#include <shellapi.h>

#include <climits>

namespace ui {

// Declared ahead so RegisterFormClass can point the class at it.
LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

namespace {

constexpr wchar_t kFormClass[] = L"KelvaneForm";
constexpr int kTooltipWidth = 420;

// The module holding this code, found from the address of one of its functions without adding a
// reference, so the class and windows are registered under this library's instance.
HINSTANCE OwnInstance() noexcept {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&OwnInstance), &module);
    return module;
}

// The picture stretched to `width` x `height`, as a brush; null when it cannot be made.
HBRUSH StretchedPicture(const Picture& picture, int width, int height) noexcept {
    // A 32-bit uncompressed DIB keeps each pixel as blue, green, red and a spare byte, which is a
    // little-endian 0x00RRGGBB, so the picture's pixels are drawn as they are.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = picture.width;
    info.bmiHeader.biHeight = -picture.height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HBRUSH brush = nullptr;
    HDC screen = GetDC(nullptr);
    HDC to = CreateCompatibleDC(screen);
    HBITMAP stretched = CreateCompatibleBitmap(screen, width, height);
    if (to != nullptr && stretched != nullptr) {
        HGDIOBJ oldTo = SelectObject(to, stretched);
        SetStretchBltMode(to, HALFTONE);
        // HALFTONE stretching needs the brush origin set again afterwards.
        SetBrushOrgEx(to, 0, 0, nullptr);
        const int drawn = StretchDIBits(to, 0, 0, width, height, 0, 0, picture.width, picture.height,
                                        picture.pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
        SelectObject(to, oldTo);
        // The bitmap is deselected before the brush is made; the pattern brush keeps its own copy,
        // so deleting the bitmap below leaves the brush usable.
        if (drawn > 0) brush = CreatePatternBrush(stretched);
    }
    if (stretched != nullptr) DeleteObject(stretched);
    if (to != nullptr) DeleteDC(to);
    // The screen DC is released on every path, including when nothing could be made.
    ReleaseDC(nullptr, screen);
    return brush;
}

HFONT MakeFont(int pixels) noexcept {
    // A negative height asks for a character height of that many pixels rather than a cell height.
    return CreateFontW(-pixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Tahoma");
}

bool RegisterFormClass(HINSTANCE instance) noexcept {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = FormProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = kFormClass;
    // A second form in the same process finds the class already registered, which counts as
    // success.
    return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

// A 1920-pixel screen and an 800-pixel window give 560; a window larger than the screen gets 0,
// keeping its top-left corner on screen.
int CenteredOrigin(int screen, int size) noexcept { return size > screen ? 0 : (screen - size) / 2; }

// --- widgets

void Widget::enable(bool on) const noexcept { EnableWindow(handle_, on ? TRUE : FALSE); }

bool Widget::enabled() const noexcept { return IsWindowEnabled(handle_) != FALSE; }

void Widget::setText(std::wstring_view text) const { SetWindowTextW(handle_, std::wstring(text).c_str()); }

std::wstring Widget::text() const {
    // One more unit leaves room for the terminator; the result is cut to the count actually
    // copied, which may be shorter if the text changed in between.
    std::wstring out(static_cast<size_t>(GetWindowTextLengthW(handle_)) + 1, L'\0');
    out.resize(static_cast<size_t>(GetWindowTextW(handle_, out.data(), static_cast<int>(out.size()))));
    return out;
}

void Button::notified(WORD code) {
    if (code == BN_CLICKED && onClick_) onClick_();
}

bool CheckBox::checked() const noexcept { return SendMessageW(handle(), BM_GETCHECK, 0, 0) == BST_CHECKED; }

void CheckBox::setChecked(bool on) const noexcept {
    SendMessageW(handle(), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

void CheckBox::notified(WORD code) {
    // An auto check box has already toggled when BN_CLICKED arrives, so checked() reads the new
    // state.
    if (code == BN_CLICKED && onToggle_) onToggle_(checked());
}

int Slider::value() const noexcept { return static_cast<int>(SendMessageW(handle(), TBM_GETPOS, 0, 0)); }

void Slider::setValue(int position) {
    SendMessageW(handle(), TBM_SETPOS, TRUE, position);
    // The control clamps the position to its range, so last_ takes the clamped value: with a range
    // of 0..50, setValue(80) leaves 50. A later scroll message at that position is then not
    // reported as a change.
    last_ = value();
}

void Slider::setMaximum(int maximum) const noexcept {
    SendMessageW(handle(), TBM_SETRANGEMAX, TRUE, maximum);
    // A page is a twentieth of ranges of 100 or more (400 gives 20); smaller ranges page by 1.
    SendMessageW(handle(), TBM_SETPAGESIZE, 0, maximum >= 100 ? maximum / 20 : 1);
}

void Slider::scrolled() {
    // The position, not the message's own argument: a drag, a key and a test's message then read alike.
    const int now = value();
    // A drag sends several scroll messages at one position; only an actual change reaches the
    // callback.
    if (now == last_) return;
    last_ = now;
    if (onChange_) onChange_(now);
}

int ComboBox::selection() const noexcept { return static_cast<int>(SendMessageW(handle(), CB_GETCURSEL, 0, 0)); }

int ComboBox::count() const noexcept { return static_cast<int>(SendMessageW(handle(), CB_GETCOUNT, 0, 0)); }

void ComboBox::setItems(const std::vector<std::wstring>& items, int selected) const {
    SendMessageW(handle(), CB_RESETCONTENT, 0, 0);
    for (const std::wstring& item : items)
        SendMessageW(handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    // After the reset nothing is selected, so an index out of range leaves the box with no
    // selection.
    if (selected >= 0 && selected < static_cast<int>(items.size())) SendMessageW(handle(), CB_SETCURSEL, selected, 0);
}

void ComboBox::notified(WORD code) {
    if (code != CBN_SELCHANGE || !onSelect_) return;
    const int chosen = selection();
    // The selection is -1 (CB_ERR) when nothing is chosen.
    if (chosen >= 0) onSelect_(chosen);
}

// --- the form

Form::Form(const FormStyle& style) {
    // Each failure below returns with window_ null; the methods that check it then do nothing.
    const HINSTANCE instance = OwnInstance();
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    if (!RegisterFormClass(instance)) return;

    constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
    constexpr DWORD kExStyle = WS_EX_APPWINDOW;
    RECT outer{0, 0, style.clientWidth, style.clientHeight};
    // Turns the wanted client size into the outer size, with caption and borders.
    AdjustWindowRectEx(&outer, kStyle, FALSE, kExStyle);
    font_ = MakeFont(style.fontHeight);
    if (!style.background.empty())
        background_ = StretchedPicture(style.background, style.clientWidth, style.clientHeight);
    // Passing this lets FormProc bind the form at WM_NCCREATE, so messages sent during creation
    // already reach handle.
    window_ = CreateWindowExW(kExStyle, kFormClass, style.caption.c_str(), kStyle, style.x, style.y,
                              outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr, instance, this);
    if (window_ == nullptr) return;
    // The extracted icons belong to the form and are destroyed with it.
    if (!style.iconFrom.empty() && ExtractIconExW(style.iconFrom.c_str(), 0, &bigIcon_, &smallIcon_, 1) > 0) {
        if (bigIcon_ != nullptr) SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_));
        if (smallIcon_ != nullptr) SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));
    }
}

Form::~Form() {
    // The window goes first, so no control still uses the fonts or the brush when they are
    // deleted; its WM_DESTROY also clears tooltips_, which the window takes with it.
    if (window_ != nullptr) DestroyWindow(window_);
    if (tooltips_ != nullptr) DestroyWindow(tooltips_);
    for (HFONT f : ownFonts_) DeleteObject(f);
    if (font_ != nullptr) DeleteObject(font_);
    if (background_ != nullptr) DeleteObject(background_);
    if (bigIcon_ != nullptr) DestroyIcon(bigIcon_);
    if (smallIcon_ != nullptr) DestroyIcon(smallIcon_);
}

HWND Form::makeControl(const wchar_t* windowClass, DWORD style, Rect at, std::wstring_view text, HFONT font) {
    if (window_ == nullptr) return nullptr;
    // The id is the widget's future position plus one, which widgetOf inverts; adopt stores a
    // widget even when no control was made, so later ids stay aligned with positions.
    const auto id = static_cast<UINT_PTR>(widgets_.size() + 1);
    HWND made = CreateWindowExW(0, windowClass, std::wstring(text).c_str(), WS_CHILD | WS_VISIBLE | style, at.x, at.y,
                                at.width, at.height, window_, reinterpret_cast<HMENU>(id), OwnInstance(), nullptr);
    if (made != nullptr)
        SendMessageW(made, WM_SETFONT, reinterpret_cast<WPARAM>(font != nullptr ? font : font_), FALSE);
    return made;
}

template <class W>
W& Form::adopt(std::unique_ptr<W> widget, HWND made) {
    widget->handle_ = made;
    W& kept = *widget;
    widgets_.push_back(std::move(widget));
    return kept;
}

Label& Form::label(Rect at, std::wstring_view text, LabelLook look) {
    HFONT font = nullptr;
    if (look.fontHeight > 0) {
        font = MakeFont(look.fontHeight);
        // When no font is made, makeControl falls back to the form's font.
        if (font != nullptr) ownFonts_.push_back(font);
    }
    const DWORD style = SS_NOPREFIX | (look.centered ? SS_CENTER | SS_CENTERIMAGE : SS_LEFT);
    return adopt(std::make_unique<Label>(), makeControl(WC_STATICW, style, at, text, font));
}

Group& Form::group(Rect at, std::wstring_view caption) {
    return adopt(std::make_unique<Group>(), makeControl(WC_BUTTONW, BS_GROUPBOX, at, caption, nullptr));
}

Button& Form::button(Rect at, std::wstring_view text, std::function<void()> onClick) {
    HWND made = makeControl(WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP, at, text, nullptr);
    return adopt(std::make_unique<Button>(std::move(onClick)), made);
}

CheckBox& Form::checkBox(Rect at, std::wstring_view text, bool checked, std::function<void(bool)> onToggle) {
    HWND made = makeControl(WC_BUTTONW, BS_AUTOCHECKBOX | WS_TABSTOP, at, text, nullptr);
    CheckBox& box = adopt(std::make_unique<CheckBox>(std::move(onToggle)), made);
    // Setting the check by message sends no BN_CLICKED, so onToggle_ does not fire for the initial
    // state.
    box.setChecked(checked);
    return box;
}

Slider& Form::slider(Rect at, int maximum, int value, std::function<void(int)> onChange) {
    HWND made = makeControl(TRACKBAR_CLASSW, TBS_HORZ | TBS_NOTICKS | WS_TABSTOP, at, {}, nullptr);
    Slider& s = adopt(std::make_unique<Slider>(std::move(onChange)), made);
    // The range is set before the position, so the value is not clamped to the control's default
    // 0..100 range.
    SendMessageW(made, TBM_SETRANGEMIN, FALSE, 0);
    s.setMaximum(maximum);
    s.setValue(value);
    return s;
}

ComboBox& Form::comboBox(Rect at, const std::vector<std::wstring>& items, int selected,
                         std::function<void(int)> onSelect, int listRows) {
    Rect dropped = at;
    // A drop-down's creation height includes its list: a row of 24 with 8 list rows gives 216.
    dropped.height = at.height + listRows * at.height;
    HWND made = makeControl(WC_COMBOBOXW, CBS_DROPDOWNLIST | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP, dropped, {},
                            nullptr);
    ComboBox& box = adopt(std::make_unique<ComboBox>(std::move(onSelect)), made);
    // With no control, the widget is still kept for id alignment but gets no items.
    if (made == nullptr) return box;
    // The index -1 sets the selection field's height rather than the items' height.
    SendMessageW(made, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), at.height - 6);
    box.setItems(items, selected);
    return box;
}

void Form::tooltip(const Widget& on, std::wstring_view text) {
    if (window_ == nullptr || on.handle() == nullptr) return;
    // Made on first use, owned by the form's window and destroyed with it.
    if (tooltips_ == nullptr) {
        tooltips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr,
                                    OwnInstance(), nullptr);
        if (tooltips_ == nullptr) return;
        SendMessageW(tooltips_, TTM_SETMAXTIPWIDTH, 0, kTooltipWidth);
        SendMessageW(tooltips_, TTM_SETDELAYTIME, TTDT_AUTOPOP, 30000);
        SendMessageW(tooltips_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    }
    std::wstring copy(text);
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    // TTF_IDISHWND makes uId the control's handle, and TTF_SUBCLASS lets the tooltip watch the
    // control's mouse messages itself.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = window_;
    tool.uId = reinterpret_cast<UINT_PTR>(on.handle());
    tool.lpszText = copy.data();
    SendMessageW(tooltips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void Form::close() const noexcept {
    // Posted rather than sent, so closing from inside a callback takes effect after that callback
    // returns.
    if (window_ != nullptr) PostMessageW(window_, WM_CLOSE, 0, 0);
}

void Form::every(UINT ms, std::function<bool()> tick) {
    if (window_ == nullptr) return;
    ticks_.push_back(std::move(tick));
    // The timer id is the tick's position plus one; ticks are only ever nulled, never erased, so
    // ids are not reused.
    SetTimer(window_, ticks_.size(), ms, nullptr);
}

// Escape counts on the form or any of its descendants.
bool Form::owns(HWND window) const noexcept { return window == window_ || IsChild(window_, window); }

Widget* Form::widgetOf(HWND control) const noexcept {
    // Only direct children; after the id is bounded, the handle comparison rejects a control whose
    // id merely collides.
    if (control == nullptr || GetParent(control) != window_) return nullptr;
    const int id = GetDlgCtrlID(control);
    if (id < 1 || static_cast<size_t>(id) > widgets_.size()) return nullptr;
    Widget* w = widgets_[static_cast<size_t>(id) - 1].get();
    return w->handle_ == control ? w : nullptr;
}

// The background brush, aligned so that a control paints the part of the picture that lies under it.
LRESULT Form::backgroundFor(HDC dc, HWND control) const noexcept {
    POINT at{0, 0};
    // The control's origin in the form's client coordinates; a control at (100,40) gets brush
    // origin (-100,-40), so its background continues the picture behind it.
    MapWindowPoints(control, window_, &at, 1);
    SetBrushOrgEx(dc, -at.x, -at.y, nullptr);
    // Text is then drawn over the brush without a filled box.
    SetBkMode(dc, TRANSPARENT);
    return reinterpret_cast<LRESULT>(background_);
}

void Form::run() {
    if (window_ == nullptr) return;
    ShowWindow(window_, SW_SHOW);
    UpdateWindow(window_);
    MSG msg{};
    // WM_DESTROY clears window_, which ends the loop.
    while (window_ != nullptr) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == -1) break;
        if (got == 0) {
            // A WM_QUIT taken here belongs to the thread's outer loop, so it is posted again for
            // that loop to see.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        // A plain window has no dialog key handling, so Escape is caught before dispatch.
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE && owns(msg.hwnd)) {
            close();
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // Reached after a GetMessage error or a quit, with the window still alive.
    if (window_ != nullptr) DestroyWindow(window_);
}

LRESULT Form::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        // A disabled control is inert, even to a message that clicks it.
        case WM_COMMAND:
            // lParam is the control and HIWORD(wParam) the notification; a menu or accelerator
            // command has no control and finds no widget.
            if (Widget* w = widgetOf(reinterpret_cast<HWND>(lParam)); w != nullptr && w->enabled())
                w->notified(HIWORD(wParam));
            return 0;
        case WM_HSCROLL:
            if (Widget* w = widgetOf(reinterpret_cast<HWND>(lParam)); w != nullptr && w->enabled()) w->scrolled();
            return 0;
        case WM_ERASEBKGND:
            if (background_ == nullptr) break;
            RECT client;
            GetClientRect(window_, &client);
            // Origin (0,0) aligns the picture with the client area.
            SetBrushOrgEx(reinterpret_cast<HDC>(wParam), 0, 0, nullptr);
            FillRect(reinterpret_cast<HDC>(wParam), &client, background_);
            return 1;
        case WM_CTLCOLORSTATIC:
            if (background_ == nullptr) break;
            return backgroundFor(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
        case WM_TIMER:
            // A tick returning false stops its timer; its slot is nulled, so a late message for it
            // is ignored.
            if (wParam >= 1 && wParam <= ticks_.size() && ticks_[wParam - 1] && !ticks_[wParam - 1]()) {
                KillTimer(window_, wParam);
                ticks_[wParam - 1] = nullptr;
            }
            return 0;
        case WM_CLOSE:
            DestroyWindow(window_);
            return 0;
        case WM_DESTROY:
            // The tooltip window is owned by the form and goes with it.
            tooltips_ = nullptr;
            // A null window_ ends run's loop and turns the form's methods into no-ops.
            window_ = nullptr;
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A form may be larger than the screen (a scaled form on a small one): let the window be as large as asked.
    if (message == WM_GETMINMAXINFO) {
        auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
        // Raising the tracking limit lets a window larger than the screen keep its requested size.
        limits->ptMaxTrackSize = {SHRT_MAX, SHRT_MAX};
        return 0;
    }
    if (message == WM_NCCREATE) {
        auto* form = static_cast<Form*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        // Set before CreateWindowExW returns, so messages during creation pass the check below.
        form->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<Form*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Messages before WM_NCCREATE have no form yet, and those after WM_DESTROY (such as
    // WM_NCDESTROY) find window_ cleared; both go to the default procedure.
    if (form == nullptr || form->window_ != window) return DefWindowProcW(window, message, wParam, lParam);
    try {
        return form->handle(message, wParam, lParam);
    } catch (...) {
        // A handler that failed (out of memory) leaves the form as it was; nothing crosses the system's frames.
        return 0;
    }
}

}  // namespace ui
