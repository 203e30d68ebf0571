#include "Application.h"

#include <commctrl.h>

#include <algorithm>
#include <cwchar>
#include <string>

#include "DesignedControls.h"
#include "Failures.h"
#include "RatingSheet.h"

namespace ladder::win32 {

namespace {

constexpr wchar_t kClassName[] = L"TApplication";

struct ThreadWindows {
    HWND except;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectShownEnabled(HWND window, LPARAM data) {
    auto* windows = reinterpret_cast<ThreadWindows*>(data);
    if (window != windows->except && IsWindowVisible(window) && IsWindowEnabled(window))
        windows->found.push_back(window);
    return TRUE;
}

BOOL CALLBACK CollectShownOwned(HWND window, LPARAM data) {
    auto* windows = reinterpret_cast<ThreadWindows*>(data);
    if (GetWindow(window, GW_OWNER) == windows->except && IsWindowVisible(window)) windows->found.push_back(window);
    return TRUE;
}

// The message box's text: the one static control of that id in every
// system message box.
constexpr int kBoxTextId = 0xFFFF;

// Pixels kept free between the box and the edges of the work area.
constexpr int kWorkAreaMargin = 8;

// The system lays the message box out for its text on one line where a word
// does not fit: a long rating makes it wider than the screen. Narrowed to the
// work area of its monitor, the text wraps there, long words too, and the
// button moves down by what the text grew.
void FitBoxToWorkArea(HWND box) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromWindow(box, MONITOR_DEFAULTTONEAREST), &monitor)) return;
    const RECT work = monitor.rcWork;
    const int workWidth = work.right - work.left - 2 * kWorkAreaMargin;
    const int workHeight = work.bottom - work.top - 2 * kWorkAreaMargin;
    RECT outer;
    GetWindowRect(box, &outer);
    int width = outer.right - outer.left, height = outer.bottom - outer.top;

    const HWND text = GetDlgItem(box, kBoxTextId);
    if (text && width > workWidth) {
        RECT place;
        GetWindowRect(text, &place);
        MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&place), 2);
        const int textWidth = place.right - place.left, textHeight = place.bottom - place.top;
        const int narrower = width - workWidth;
        const LONG_PTR style = GetWindowLongPtrW(text, GWL_STYLE);
        // As a multi-line field draws it: a word wider than the line is broken.
        SetWindowLongPtrW(text, GWL_STYLE, style | SS_EDITCONTROL);
        UINT format = DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_EDITCONTROL | DT_EXPANDTABS;
        if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
        const int length = GetWindowTextLengthW(text);
        std::wstring content(static_cast<std::size_t>(length) + 1, L'\0');
        GetWindowTextW(text, content.data(), length + 1);
        RECT wrapped{0, 0, std::max(textWidth - narrower, 1), 0};
        const HDC dc = GetDC(text);
        const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(text, WM_GETFONT, 0, 0)));
        DrawTextW(dc, content.c_str(), length, &wrapped, format);
        SelectObject(dc, old);
        ReleaseDC(text, dc);
        const int taller = std::max<int>(wrapped.bottom - textHeight, 0);
        SetWindowPos(text, nullptr, 0, 0, textWidth - narrower, textHeight + taller,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        // The buttons below the text, still centred.
        for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            RECT r;
            GetWindowRect(child, &r);
            MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&r), 2);
            if (child == text || r.top < place.bottom) continue;
            SetWindowPos(child, nullptr, r.left - narrower / 2, r.top + taller, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        width -= narrower;
        height += taller;
    }
    // Centred where it was, then moved into the work area.
    const int centreX = (outer.left + outer.right) / 2, centreY = (outer.top + outer.bottom) / 2;
    height = std::min(height, workHeight);
    const int left = std::clamp(centreX - width / 2, static_cast<int>(work.left) + kWorkAreaMargin,
                                static_cast<int>(work.right) - kWorkAreaMargin - width);
    const int top = std::clamp(centreY - height / 2, static_cast<int>(work.top) + kWorkAreaMargin,
                               static_cast<int>(work.bottom) - kWorkAreaMargin - height);
    SetWindowPos(box, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK BoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR) {
    if (message == WM_NCDESTROY) RemoveWindowSubclass(box, BoxProc, id);
    const LRESULT result = DefSubclassProc(box, message, wParam, lParam);
    if (message == WM_INITDIALOG) FitBoxToWorkArea(box);
    return result;
}

// Watches for the message box this thread is about to create.
thread_local HHOOK boxHook = nullptr;

LRESULT CALLBACK BoxCreation(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) {
        const auto* create = reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs;
        const auto dialogClass = reinterpret_cast<const wchar_t*>(static_cast<ULONG_PTR>(32770));  // WC_DIALOG
        const bool dialog = create->lpszClass == dialogClass ||
                            (!IS_INTRESOURCE(create->lpszClass) && std::wcscmp(create->lpszClass, L"#32770") == 0);
        if (dialog) {
            SetWindowSubclass(reinterpret_cast<HWND>(wParam), BoxProc, 1, 0);
            UnhookWindowsHookEx(boxHook);
            boxHook = nullptr;
            return 0;
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

void RegisterClassOnce(HINSTANCE instance, const wchar_t* name, WNDPROC proc, HICON icon, HICON smallIcon,
                       HBRUSH background) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    if (GetClassInfoExW(instance, name, &wc)) return;
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.hIcon = icon;
    wc.hIconSm = smallIcon;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    RegisterClassExW(&wc);
}

Application::Application(HINSTANCE instance, const wchar_t* title) : instance_(instance), title_(title) {
    icon_ = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, 32, 32, 0));
    smallIcon_ = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), 0));
    RegisterClassOnce(instance, kClassName, Proc, icon_, smallIcon_, nullptr);
    // Shown, but of no size in the middle of the screen: the entry is there,
    // the window is not seen, and boxes it owns open in the middle.
    window_ = CreateWindowExW(WS_EX_APPWINDOW, kClassName, title_.c_str(),
                              WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPSIBLINGS,
                              GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0, nullptr,
                              nullptr, instance, nullptr);
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ShowWindow(window_, SW_SHOWNOACTIVATE);
}

Application::~Application() {
    if (window_) DestroyWindow(window_);
}

void Application::Minimize() {
    ThreadWindows shown{window_, {}};
    EnumThreadWindows(GetCurrentThreadId(), CollectShownOwned, reinterpret_cast<LPARAM>(&shown));
    hiddenByMinimize_ = shown.found;
    for (HWND window : hiddenByMinimize_) ShowWindow(window, SW_HIDE);
    ShowWindow(window_, SW_MINIMIZE);
}

void Application::Restore() {
    ShowWindow(window_, SW_RESTORE);
    // Back at no size, so the entry's window stays unseen.
    SetWindowPos(window_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (HWND window : hiddenByMinimize_)
        if (IsWindow(window)) ShowWindow(window, SW_SHOW);
    hiddenByMinimize_.clear();
    if (main_) SetForegroundWindow(main_), SetActiveWindow(main_);
}

void Application::ErrorBox(const std::exception& failure) {
    const auto* own = dynamic_cast<const Failure*>(&failure);
    ErrorBox(FailureDisplayText(own ? std::string_view(own->Message()) : failure.what()));
}

void Application::ErrorBox(const std::string& shown) {
    if (GetCapture()) ReleaseCapture();
    const std::wstring text = Widen(shown);
    const HWND active = GetActiveWindow();
    // The box belongs to the window it blocks, the one the user was in or
    // else the main window, so that the window manager keeps it above that
    // window whatever is clicked; the hidden entry's window only when none
    // of them is shown.
    HWND owner = window_;
    if (active && active != window_ && IsWindowVisible(active) && !IsIconic(active)) owner = active;
    else if (main_ && IsWindowVisible(main_) && !IsIconic(main_)) owner = main_;
    ThreadWindows disabled{nullptr, {}};
    EnumThreadWindows(GetCurrentThreadId(), CollectShownEnabled, reinterpret_cast<LPARAM>(&disabled));
    for (HWND window : disabled.found) EnableWindow(window, FALSE);
    boxHook = SetWindowsHookExW(WH_CBT, BoxCreation, nullptr, GetCurrentThreadId());
    MessageBoxW(owner, text.c_str(), title_.c_str(), MB_OK | MB_ICONSTOP);
    if (boxHook) UnhookWindowsHookEx(boxHook), boxHook = nullptr;
    for (HWND window : disabled.found)
        if (IsWindow(window)) EnableWindow(window, TRUE);
    if (active && IsWindow(active)) SetActiveWindow(active);
}

int Application::Run() {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        bool used = false;
        for (const Filter& f : filters_)
            if (!used) used = f.filter(f.owner, message);
        if (used) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}

LRESULT CALLBACK Application::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* app = reinterpret_cast<Application*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (app) {
        switch (message) {
        case WM_SYSCOMMAND:
            switch (wParam & 0xFFF0) {
            case SC_MINIMIZE:
                app->Minimize();
                return 0;
            case SC_RESTORE:
                app->Restore();
                return 0;
            case SC_CLOSE:
                // The entry's Close asks the main window to close.
                if (app->main_) PostMessageW(app->main_, WM_CLOSE, 0, 0);
                return 0;
            }
            break;
        case WM_ACTIVATE:
            // Activating the entry's window hands over to the main window.
            if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(window) && app->main_ && IsWindowVisible(app->main_) &&
                IsWindowEnabled(app->main_))
                SetActiveWindow(app->main_);
            return 0;
        case WM_CLOSE:
            if (app->main_) PostMessageW(app->main_, WM_CLOSE, 0, 0);
            return 0;
        case WM_QUERYENDSESSION:
        case WM_ENDSESSION:
            if (app->main_) return SendMessageW(app->main_, message, wParam, lParam);
            if (message == WM_ENDSESSION && wParam) ExitProcess(0);
            break;
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace ladder::win32
