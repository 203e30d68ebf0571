// Reads another program's windows as an automation client does: classes,
// texts, places, enabled states, the focus. The window tests run it under
// the same Wine as the calculator. One line per window, fields split by tabs,
// texts in UTF-8: kind, class, id, screen box (x y w h), shown, enabled, text,
// check state, horizontal and vertical scroll bar, minimized.
//
//   read-controls windows                every shown top-level window
//   read-controls controls CLASS [TITLE] a top-level window and its controls
//   read-controls focus CLASS            the active window and the focused control
//   read-controls foreground             the foreground window
//   read-controls workarea CLASS [TITLE] the work area of that window's monitor
//   read-controls menubar CLASS          the menu bar items' screen boxes
//   read-controls restore CLASS          what a click on the task-bar entry of
//                                        a minimized program sends its window
//   read-controls wait CLASS [SECONDS]   waits until such a window is shown
//   read-controls start PROGRAM CLASS    starts a program, waits until its window
//                                        of that class is shown and painted (the
//                                        program idle for input), prints the
//                                        milliseconds taken, then closes it

#include <windows.h>

#include "WindowsText.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::wstring ClassOf(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

std::wstring TextOf(HWND window) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length)) return L"?";
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                        2000, &copied);
    text.resize(copied);
    return text;
}

void Print(HWND window, const char* kind) {
    RECT r;
    GetWindowRect(window, &r);
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    std::printf("%s\t%s\t%d\t%d\t%d\t%d\t%d\t%d\t%s\t%s\t%d\t%d\t%d\t%d\n", kind, ladder::Narrow(ClassOf(window)).c_str(),
                GetDlgCtrlID(window), static_cast<int>(r.left), static_cast<int>(r.top),
                static_cast<int>(r.right - r.left), static_cast<int>(r.bottom - r.top), IsWindowVisible(window) ? 1 : 0,
                IsWindowEnabled(window) ? "enabled" : "disabled", ladder::Narrow(TextOf(window)).c_str(),
                static_cast<int>(SendMessageW(window, BM_GETCHECK, 0, 0)), (style & WS_HSCROLL) ? 1 : 0,
                (style & WS_VSCROLL) ? 1 : 0, IsIconic(window) ? 1 : 0);
}

struct Search {
    std::wstring className;
    const wchar_t* title;
    HWND found;
};

BOOL CALLBACK FindShown(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<Search*>(data);
    if (IsWindowVisible(window) && ClassOf(window) == search->className &&
        (!search->title || TextOf(window) == search->title)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

HWND FindShownWindow(const wchar_t* className, const wchar_t* title) {
    Search search{className, title, nullptr};
    EnumWindows(FindShown, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

BOOL CALLBACK PrintTop(HWND window, LPARAM) {
    if (IsWindowVisible(window)) {
        Print(window, "window");
        const HWND owner = GetWindow(window, GW_OWNER);
        std::printf("owner\t%s\n", owner ? ladder::Narrow(ClassOf(owner)).c_str() : "-");
    }
    return TRUE;
}

BOOL CALLBACK PrintChild(HWND window, LPARAM) {
    Print(window, "control");
    return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return 2;
    const std::wstring command = argv[1];
    if (command == L"windows") {
        EnumWindows(PrintTop, 0);
        return 0;
    }
    if (command == L"foreground") {
        const HWND window = GetForegroundWindow();
        if (!window) return 1;
        Print(window, "foreground");
        return 0;
    }
    if (argc < 3) return 2;
    const wchar_t* title = argc > 3 ? argv[3] : nullptr;
    if (command == L"start" && argc > 3) {
        LARGE_INTEGER frequency, begin, end;
        QueryPerformanceFrequency(&frequency);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        std::wstring line = L"\"" + std::wstring(argv[2]) + L"\"";
        QueryPerformanceCounter(&begin);
        if (!CreateProcessW(argv[2], line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
            return 1;
        // Idle for input only once the queue is empty: the first paint is done.
        HWND shown = nullptr;
        while (!shown) {
            WaitForInputIdle(process.hProcess, 30000);
            shown = FindShownWindow(argv[3], nullptr);
            if (!shown) {
                if (WaitForSingleObject(process.hProcess, 10) == WAIT_OBJECT_0) return 1;
            } else {
                RECT dirty;
                if (GetUpdateRect(shown, &dirty, FALSE)) shown = nullptr, Sleep(1);
            }
        }
        QueryPerformanceCounter(&end);
        std::printf("%.1f\n", 1000.0 * static_cast<double>(end.QuadPart - begin.QuadPart) /
                                  static_cast<double>(frequency.QuadPart));
        PostMessageW(shown, WM_CLOSE, 0, 0);
        WaitForSingleObject(process.hProcess, 30000);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        return 0;
    }
    if (command == L"wait") {
        const double seconds = argc > 3 ? _wtof(argv[3]) : 30;
        const DWORD start = GetTickCount();
        while (!FindShownWindow(argv[2], nullptr)) {
            if (GetTickCount() - start > seconds * 1000) return 1;
            Sleep(20);
        }
        return 0;
    }
    if (command == L"restore") {
        // Minimized windows stay shown; the program's hidden ones are not sought.
        const HWND window = FindWindowW(argv[2], nullptr);
        if (!window) return 1;
        PostMessageW(window, WM_SYSCOMMAND, SC_RESTORE, 0);
        return 0;
    }
    const HWND window = FindShownWindow(argv[2], command == L"controls" || command == L"workarea" ? title : nullptr);
    if (!window) {
        std::fprintf(stderr, "no shown window of class %s\n", ladder::Narrow(argv[2]).c_str());
        return 1;
    }
    if (command == L"controls") {
        Print(window, "window");
        POINT origin{0, 0};
        ClientToScreen(window, &origin);
        RECT client;
        GetClientRect(window, &client);
        std::printf("client\t%d\t%d\t%d\t%d\n", static_cast<int>(origin.x), static_cast<int>(origin.y),
                    static_cast<int>(client.right), static_cast<int>(client.bottom));
        EnumChildWindows(window, PrintChild, 0);
        return 0;
    }
    if (command == L"workarea") {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) return 1;
        const RECT& r = monitor.rcWork;
        std::printf("workarea\t%d\t%d\t%d\t%d\n", static_cast<int>(r.left), static_cast<int>(r.top),
                    static_cast<int>(r.right - r.left), static_cast<int>(r.bottom - r.top));
        return 0;
    }
    if (command == L"focus") {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return 1;
        if (info.hwndActive) Print(info.hwndActive, "active");
        if (info.hwndFocus) {
            Print(info.hwndFocus, "focus");
            DWORD from = 0, to = 0;
            SendMessageW(info.hwndFocus, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
            std::printf("selection\t%lu\t%lu\n", from, to);
        }
        return 0;
    }
    if (command == L"menubar") {
        for (LONG item = 1; item < 16; ++item) {
            MENUBARINFO info{};
            info.cbSize = sizeof info;
            if (!GetMenuBarInfo(window, OBJID_MENU, item, &info)) break;
            std::printf("menu\t%ld\t%d\t%d\t%d\t%d\n", item, static_cast<int>(info.rcBar.left),
                        static_cast<int>(info.rcBar.top), static_cast<int>(info.rcBar.right - info.rcBar.left),
                        static_cast<int>(info.rcBar.bottom - info.rcBar.top));
        }
        return 0;
    }
    return 2;
}
