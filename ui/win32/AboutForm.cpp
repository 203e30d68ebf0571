/*
 * Builds the About window from its design and keeps it for the life of the object: closing only
 * hides it, and Show brings it back. Keys reach it through a filter in the application's message
 * loop, which lets the dialog manager turn Enter into the IDOK command. Command looks up the
 * designed handler for that button, and Run calls it and sends a failure to the error box.
 */
#include "AboutForm.h"

namespace ladder::win32 {

namespace {

constexpr wchar_t kAboutClass[] = L"TAboutForm";
constexpr DWORD kAboutStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kAboutExStyle = WS_EX_DLGMODALFRAME;

}  // namespace

AboutForm::AboutForm(Application& app) : DesignedWindow(app) {
    const HINSTANCE instance = app.Instance();
    RegisterClassOnce(instance, kAboutClass, Proc, app.Icon(), app.SmallIcon(), nullptr);
    const Point at = AboutWindowDesign.screenPosition;
    // A provisional size: the resolution can only be asked of an existing window, so Fit sets the
    // final one at the end.
    RECT outer{0, 0, AboutWindowDesign.size.width, AboutWindowDesign.size.height};
    AdjustWindowRectEx(&outer, kAboutStyle, FALSE, 0);
    window_ = Create(kAboutExStyle, kAboutClass, AboutWindowDesign.caption, kAboutStyle, at.x, at.y,
                     outer.right - outer.left, outer.bottom - outer.top, app.Window(), nullptr);
    const int dpi = WindowDpi(window_);
    controls_ = std::make_unique<DesignedControls>(AboutWindowDesign, window_, instance, dpi);
    ok_ = controls_->Find("Button1");
    // Only the native id changes; ok_->id keeps the designed one, which Command needs for its
    // table.
    if (ok_) SetWindowLongPtrW(ok_->window, GWLP_ID, IDOK);  // Enter presses it
    app.AddKeyFilter(FilterKeys, this);
    Fit(dpi, nullptr);
}

AboutForm::~AboutForm() { Destroy(); }

// The designed client area at this resolution, with the frame around it.
RECT AboutForm::OuterRect(int dpi) const {
    RECT r{0, 0, Scaled(AboutWindowDesign.size.width, dpi), Scaled(AboutWindowDesign.size.height, dpi)};
    // The frame is added outwards, so left and top turn negative; callers use only the
    // differences.
    AdjustWindowRectEx(&r, kAboutStyle, FALSE, kAboutExStyle);
    return r;
}

void AboutForm::Fit(int dpi, const RECT* suggested) {
    // The controls come first because resizing makes the system send WM_GETMINMAXINFO, whose
    // limits are worked out from controls_->Dpi(). With the old value they would hold the window
    // to its old size.
    if (dpi != controls_->Dpi()) controls_->Rescale(dpi);
    if (suggested) {
        SetWindowPos(window_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    // With no suggested rectangle only the size changes and the window stays where it is.
    const RECT r = OuterRect(dpi);
    SetWindowPos(window_, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void AboutForm::Show() {
    // On a window already visible this changes nothing, and the calls after it bring it to the
    // front.
    ShowWindow(window_, SW_SHOW);
    SetForegroundWindow(window_);
    SetActiveWindow(window_);
    BringWindowToTop(window_);
}

void AboutForm::Button1Click() { ShowWindow(window_, SW_HIDE); }

void AboutForm::Run(AboutWindowHandler handler) {
    try {
        // No default: a handler the design names and this window lacks
        // fails the build (-Werror=switch).
        switch (handler) {
        case AboutWindowHandler::None: break;
        case AboutWindowHandler::Button1Click: Button1Click(); break;
        }
    } catch (const std::exception& failure) {
        app_.ErrorBox(failure);
    }
}

void AboutForm::Command(int id) {
    // Escape (IDCANCEL) does nothing: the window has no cancel button.
    if (id == IDOK && ok_) Run(AboutWindowDesignComponentHandlers[ok_->id - DesignedControls::kFirstId]);
}

bool AboutForm::FilterKeys(void* self, MSG& message) {
    auto* form = static_cast<AboutForm*>(self);
    // False hands the message on to the loop's normal dispatch. Without this test the window would
    // also take keys meant for the main window.
    if (message.hwnd != form->window_ && !IsChild(form->window_, message.hwnd)) return false;
    return IsDialogMessageW(form->window_, &message);
}

bool AboutForm::Message(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_ACTIVATE:
        // Focus goes to the button at each activation, so that the keyboard works at once.
        if (LOWORD(wParam) != WA_INACTIVE && ok_) SetFocus(ok_->window);
        result = 0;
        return true;
    case WM_GETMINMAXINFO: {
        // A fixed size, whatever the window manager offers.
        const RECT r = OuterRect(controls_->Dpi());
        auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
        limits->ptMinTrackSize = limits->ptMaxTrackSize = {r.right - r.left, r.bottom - r.top};
        result = 0;
        return true;
    }
    case WM_CLOSE:
        // The close box hides the window as "Ok" does.
        Button1Click();
        // Handled here because the default for WM_CLOSE destroys the window, and Show could not
        // bring it back.
        result = 0;
        return true;
    }
    return DesignedWindow::Message(window, message, wParam, lParam, result);
}

}  // namespace ladder::win32
