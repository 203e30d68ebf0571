#include "Application.h"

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
    window_ = CreateWindowExW(WS_EX_APPWINDOW, kClassName, title,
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
    if (GetCapture()) ReleaseCapture();
    const auto* own = dynamic_cast<const Failure*>(&failure);
    const std::wstring text = Widen(FailureDisplayText(own ? std::string_view(own->Message()) : failure.what()));
    const HWND active = GetActiveWindow();
    ThreadWindows disabled{nullptr, {}};
    EnumThreadWindows(GetCurrentThreadId(), CollectShownEnabled, reinterpret_cast<LPARAM>(&disabled));
    for (HWND window : disabled.found) EnableWindow(window, FALSE);
    MessageBoxW(window_, text.c_str(), title_, MB_OK | MB_ICONSTOP);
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
        case WM_ENDSESSION:
            if (wParam) ExitProcess(0);
            return 0;
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace ladder::win32
