#pragma once
// The program's frame on Win32: a hidden owner window that carries the one
// task-bar entry (title and icon), owns every window of the program, shows
// failures in the system message box and minimizes the program as a whole.

#include <windows.h>

#include <exception>
#include <string>
#include <vector>

namespace ladder::win32 {

// Registers a window class of this program unless it already is.
void RegisterClassOnce(HINSTANCE instance, const wchar_t* name, WNDPROC proc, HICON icon, HICON smallIcon,
                       HBRUSH background);

class Application {
public:
    Application(HINSTANCE instance, const wchar_t* title);
    ~Application();

    HWND Window() const { return window_; }
    HINSTANCE Instance() const { return instance_; }
    HICON Icon() const { return icon_; }
    HICON SmallIcon() const { return smallIcon_; }
    const wchar_t* Title() const { return title_.c_str(); }

    // The main window: restoring the task-bar entry activates it again, and
    // closing the entry or ending the session is left to it.
    void SetMainWindow(HWND main) { main_ = main; }
    // Hides the program's shown windows and minimizes it to its entry.
    void Minimize();

    // A failure that left an event handler, in the system message box: owned
    // by the window it blocks and within its monitor's work area, the
    // program's windows disabled meanwhile, the active one active again after.
    void ErrorBox(const std::exception& failure);
    // The same box with the text as shown (UTF-8).
    void ErrorBox(const std::string& text);

    // Keyboard handling ahead of dispatch (true: the message was used).
    using KeyFilter = bool (*)(void* owner, MSG& message);
    void AddKeyFilter(KeyFilter filter, void* owner) { filters_.push_back({filter, owner}); }

    // Runs the event loop until the quit request; the exit code is 0.
    int Run();

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Restore();

    HINSTANCE instance_;
    std::wstring title_;
    HICON icon_ = nullptr;
    HICON smallIcon_ = nullptr;
    HWND window_ = nullptr;
    HWND main_ = nullptr;
    std::vector<HWND> hiddenByMinimize_;
    struct Filter {
        KeyFilter filter;
        void* owner;
    };
    std::vector<Filter> filters_;
};

}  // namespace ladder::win32
