#pragma once
// What every designed window does alike: its window procedure finds the
// window's object (stored on creation), answers the designed colours and
// background, draws the designed pictures, hands commands to the window and
// fits it to a new resolution. A window handles its own messages first.

#include <windows.h>

#include <memory>

#include "Application.h"
#include "DesignedControls.h"

namespace ladder::win32 {

class DesignedWindow {
public:
    DesignedWindow(const DesignedWindow&) = delete;
    DesignedWindow& operator=(const DesignedWindow&) = delete;

    HWND Window() const { return window_; }

protected:
    explicit DesignedWindow(Application& app) : app_(app) {}
    // The form destroys its windows itself, while it is still whole.
    virtual ~DesignedWindow() = default;

    // The procedure of every class of these windows.
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // A window of such a class, its messages handed to this object.
    HWND Create(DWORD exStyle, const wchar_t* className, const wchar_t* caption, DWORD style, int x, int y,
                int width, int height, HWND parent, HMENU menu);
    void Destroy();

    // A message to one of this object's windows once its controls exist;
    // false leaves it to the system.
    virtual bool Message(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // A control's notification or a menu item's id.
    virtual void Command(int id) = 0;
    // Controls and window at this resolution; suggested: the system's place.
    virtual void Fit(int dpi, const RECT* suggested) = 0;

    Application& app_;
    HWND window_ = nullptr;
    std::unique_ptr<DesignedControls> controls_;
};

}  // namespace ladder::win32
