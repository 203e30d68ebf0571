/*
 * Ties windows to the C++ object that made them. Create hands the object to the system, and Proc
 * keeps it in the window's user data from WM_NCCREATE to WM_NCDESTROY. Once controls_ is set,
 * messages go to the virtual Message, which answers them or leaves them to DefWindowProcW; before
 * that they take the default way, so Message uses controls_ unchecked.
 */
#include "DesignedWindow.h"

namespace ladder::win32 {

HWND DesignedWindow::Create(DWORD exStyle, const wchar_t* className, const wchar_t* caption, DWORD style, int x,
                            int y, int width, int height, HWND parent, HMENU menu) {
    return CreateWindowExW(exStyle, className, caption, style, x, y, width, height, parent, menu, app_.Instance(),
                           this);
}

void DesignedWindow::Destroy() {
    // window_ keeps its value while DestroyWindow sends its messages, so a derived Message can
    // still compare against it; null afterwards, a second call does nothing.
    if (window_) DestroyWindow(window_);
    window_ = nullptr;
}

bool DesignedWindow::Message(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
        if (HBRUSH brush = controls_->Colours(reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam))) {
            result = reinterpret_cast<LRESULT>(brush);
            return true;
        }
        return false;
    case WM_ERASEBKGND: {
        RECT r;
        GetClientRect(window, &r);
        FillRect(reinterpret_cast<HDC>(wParam), &r, controls_->BackgroundBrush());
        result = 1;
        return true;
    }
    case WM_PAINT: {
        // The pictures are drawn on the window that holds the controls.
        if (window != controls_->Parent()) return false;
        PAINTSTRUCT paint;
        const HDC dc = BeginPaint(window, &paint);
        controls_->PaintPictures(dc, app_.Icon());
        EndPaint(window, &paint);
        result = 0;
        return true;
    }
    case WM_COMMAND:
        // Only the id in the low word is passed on; the notification code is ignored.
        Command(LOWORD(wParam));
        result = 0;
        return true;
    case WM_DPICHANGED:
        Fit(HIWORD(wParam), reinterpret_cast<RECT*>(lParam));
        result = 0;
        return true;
    }
    return false;
}

LRESULT CALLBACK DesignedWindow::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<DesignedWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // self was read before this, so the last message still reaches the object.
    if (message == WM_NCDESTROY) SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    LRESULT result = 0;
    if (self && self->controls_ && self->Message(window, message, wParam, lParam, result)) return result;
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace ladder::win32
