/*
 * Builds the calculator's window from its design, carries the input to the rating run and brings
 * the results back. A scrolling frame holds a client window, which holds the controls; both share
 * one procedure, and Message handles the frame's own messages before the base class takes the
 * rest. Clicks, menu choices and Enter on a button go through Run, which shows a std::exception
 * from a handler in the error box. The scroll position lives in scroll_, and UpdateScrollBars
 * clamps and applies it after a change of size, resolution or position.
 */
#include "MainForm.h"

#include <commctrl.h>
#include <initguid.h>
#include <oleacc.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "ArithmeticEnvironment.h"

namespace ladder::win32 {

namespace {

constexpr wchar_t kMainClass[] = L"TForm1";
constexpr wchar_t kClientClass[] = L"TForm1ClientArea";
// The menu items' ids, in the order MainWindowDesignMenuHandlers lists them.
constexpr int kFirstMenuId = 50;
constexpr int kMenuItemCount = static_cast<int>(std::size(MainWindowDesignMenuHandlers));
// WS_CLIPCHILDREN keeps the frame's background fill from painting over the client window.
constexpr DWORD kMainStyle = WS_OVERLAPPEDWINDOW | WS_HSCROLL | WS_VSCROLL | WS_CLIPCHILDREN;

}  // namespace

MainForm::MainForm(Application& app, std::function<AboutForm&()> about)
    : DesignedWindow(app), about_(std::move(about)) {
    const HINSTANCE instance = app.Instance();
    // Neither class has a background brush: WM_ERASEBKGND is answered with the designed colour
    // instead.
    RegisterClassOnce(instance, kMainClass, Proc, app.Icon(), app.SmallIcon(), nullptr);
    RegisterClassOnce(instance, kClientClass, Proc, nullptr, nullptr, nullptr);

    menu_ = CreateMenu();
    // Ids run on across the menus without restarting: with two items in the first menu, the second
    // begins at 52. Command turns an id back into an index of the handler table, so menus and
    // table must keep the same order.
    int id = kFirstMenuId;
    for (int m = 0; m < MainWindowDesign.menuCount; ++m) {
        const MenuDesign& design = MainWindowDesign.menus[m];
        const HMENU popup = CreatePopupMenu();
        for (int i = 0; i < design.itemCount; ++i) AppendMenuW(popup, MF_STRING, id++, design.items[i].caption);
        AppendMenuW(menu_, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), design.caption);
    }

    const Point at = MainWindowDesign.screenPosition;
    // app.Window() becomes the owner, not a parent, as the style has no WS_CHILD. The size is
    // still the unscaled one: the resolution is read from the finished window, and Fit corrects
    // the size at the end.
    window_ = Create(0, kMainClass, MainWindowDesign.caption, kMainStyle, at.x, at.y, MainWindowDesign.size.width,
                     MainWindowDesign.size.height, app.Window(), menu_);
    const int dpi = WindowDpi(window_);
    client_ = Create(WS_EX_CONTROLPARENT, kClientClass, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0,
                     Scaled(MainWindowDesign.content.width, dpi), Scaled(MainWindowDesign.content.height, dpi), window_,
                     nullptr);
    controls_ = std::make_unique<DesignedControls>(MainWindowDesign, client_, instance, dpi);

    // stops_ and results_ point into the vector inside controls_, which only its constructor
    // fills; replacing controls_ would leave them dangling.
    for (const Control& control : controls_->All()) {
        const ComponentDesign& c = *control.design;
        if (c.tabOrder >= 0) stops_.push_back(&control);
        if (c.kind == ComponentKind::ResultLabel) results_[c.row][c.column] = &control;
    }
    std::sort(stops_.begin(), stops_.end(),
              [](const Control* a, const Control* b) { return a->design->tabOrder < b->design->tabOrder; });

    // The status groups' hint: on the frame (a tool over the group's box)
    // and on either item.
    tips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr, instance,
                            nullptr);
    SendMessageW(tips_, TTM_SETDELAYTIME, TTDT_INITIAL, 500);
    SendMessageW(tips_, TTM_SETDELAYTIME, TTDT_AUTOPOP, 2500);
    for (const Control& control : controls_->All()) {
        const ComponentDesign& c = *control.design;
        if (!c.hint) continue;
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        // The group's tool is a rectangle of client_ known by the control's id, and Fit finds it
        // again by the same pair. TTF_SUBCLASS lets the tooltip watch the mouse messages itself,
        // so none are relayed here.
        tool.uFlags = TTF_SUBCLASS;
        tool.hwnd = client_;
        tool.uId = static_cast<UINT_PTR>(control.id);
        tool.lpszText = const_cast<wchar_t*>(c.hint);
        tool.rect = {Scaled(c.box.left, dpi), Scaled(c.box.top, dpi), Scaled(c.box.left + c.box.width, dpi),
                     Scaled(c.box.top + c.box.height, dpi)};
        SendMessageW(tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        for (HWND item : control.items) {
            if (!item) continue;
            // An item is a window of its own that receives the mouse messages over it, so its tool
            // is tied to the handle and has no rectangle for Fit to renew.
            tool.uFlags = TTF_SUBCLASS | TTF_IDISHWND;
            tool.uId = reinterpret_cast<UINT_PTR>(item);
            SendMessageW(tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        }
    }

    Annotate();
    // The application keeps this pointer and declares no call to drop it, so the form has to
    // outlive the event loop.
    app.AddKeyFilter(FilterKeys, this);
    // Last, because it uses the client window, the controls and the tooltips made above.
    Fit(dpi, nullptr);
}

MainForm::~MainForm() {
    // Annotations are tied to window handles, so they are cleared before Destroy makes the handles
    // invalid.
    if (annotations_) {
        for (const Control& control : controls_->All()) {
            const MSAAPROPID names[] = {PROPID_ACC_NAME, PROPID_ACC_VALUE};
            if (control.window)
                annotations_->ClearHwndProps(control.window, OBJID_CLIENT, CHILDID_SELF, const_cast<MSAAPROPID*>(names),
                                             2);
        }
        annotations_->Release();
    }
    // DestroyWindow sends messages that still arrive in this class's Message, which may use
    // controls_; both exist only until this destructor is done.
    Destroy();
}

// Screen readers name each field, group and result box by its row and
// column; a result box's value is its text.
void MainForm::Annotate() {
    // If this fails, for instance because COM is not initialized on the thread, annotations_ stays
    // null and the form works without it; ShowResult and the destructor test for that.
    if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                reinterpret_cast<void**>(&annotations_))))
        annotations_ = nullptr;
    if (!annotations_) return;
    for (const Control& control : controls_->All()) {
        const ComponentDesign& c = *control.design;
        if (!c.accessibleName || !control.window) continue;
        annotations_->SetHwndPropStr(control.window, OBJID_CLIENT, CHILDID_SELF, PROPID_ACC_NAME, c.accessibleName);
        // The value starts as the designed caption; ShowResult renews it with each new text.
        if (c.kind == ComponentKind::ResultLabel)
            annotations_->SetHwndPropStr(control.window, OBJID_CLIENT, CHILDID_SELF, PROPID_ACC_VALUE, c.caption);
        for (int item = 0; item < 2; ++item) {
            if (!control.items[item]) continue;
            const std::wstring name = std::wstring(c.accessibleName) + L": " + c.items[item];
            annotations_->SetHwndPropStr(control.items[item], OBJID_CLIENT, CHILDID_SELF, PROPID_ACC_NAME,
                                         name.c_str());
        }
    }
}

void MainForm::Show(int showCommand) {
    // Only a maximized start is kept; the other show commands open the window at its normal size.
    // A minimized start shows it first too, since Minimize works on shown windows.
    ShowWindow(window_, showCommand == SW_SHOWMAXIMIZED ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    if (showCommand == SW_SHOWMINNOACTIVE) app_.Minimize();
    UpdateWindow(window_);
    // The first stop, its text selected so that typing replaces it.
    if (!stops_.empty()) SetFocus(stops_.front()->window);
}

void MainForm::Fit(int dpi, const RECT* suggested) {
    // Rescaling comes first because ContentSize measures the controls as placed with the new
    // fonts.
    if (dpi != controls_->Dpi()) controls_->Rescale(dpi);
    const SIZE content = ContentSize();
    SetWindowPos(client_, nullptr, 0, 0, content.cx, content.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (suggested) {
        SetWindowPos(window_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        // With no place suggested, the designed size is scaled: a width of 400 becomes 600 at 144
        // dpi.
        SetWindowPos(window_, nullptr, 0, 0, Scaled(MainWindowDesign.size.width, dpi),
                     Scaled(MainWindowDesign.size.height, dpi), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    for (const Control& control : controls_->All()) {
        const ComponentDesign& c = *control.design;
        if (!c.hint) continue;
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.hwnd = client_;
        tool.uId = static_cast<UINT_PTR>(control.id);
        tool.rect = {Scaled(c.box.left, dpi), Scaled(c.box.top, dpi), Scaled(c.box.left + c.box.width, dpi),
                     Scaled(c.box.top + c.box.height, dpi)};
        SendMessageW(tips_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    // A new window size has already led here through WM_SIZE, but the content can also change
    // while the window keeps its size.
    UpdateScrollBars();
}

// The designed content, or more where a substitute font drew a label wider.
SIZE MainForm::ContentSize() const {
    const int dpi = controls_->Dpi();
    // Measured in the client window's own coordinates, so the scroll position does not alter it.
    // If the design scales to 900 pixels and a label reaches 920, the content is 920 wide.
    const SIZE drawn = controls_->Extent();
    return {std::max<LONG>(Scaled(MainWindowDesign.content.width, dpi), drawn.cx),
            std::max<LONG>(Scaled(MainWindowDesign.content.height, dpi), drawn.cy)};
}

void MainForm::UpdateScrollBars() {
    const SIZE size = ContentSize();
    const int content[2] = {size.cx, size.cy};
    // Twice: a bar shown for one direction narrows the other.
    for (int pass = 0; pass < 2; ++pass) {
        RECT client;
        GetClientRect(window_, &client);
        const int page[2] = {client.right, client.bottom};
        for (int bar = 0; bar < 2; ++bar) {
            SCROLLINFO info{};
            info.cbSize = sizeof info;
            info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
            info.nMin = 0;
            // The range includes its last value: 500 pixels of content run from 0 to 499. With a
            // page of 300 the bar then stops at 200, the same limit the clamp below sets.
            info.nMax = content[bar] - 1;
            info.nPage = static_cast<UINT>(std::max(page[bar], 0));
            LONG& pos = bar == 0 ? scroll_.x : scroll_.y;
            // pos is a reference, so the clamped value goes back into scroll_. The inner max keeps
            // the upper limit at zero when the content fits, as std::clamp must not get a limit
            // below the lower one.
            pos = std::clamp<LONG>(pos, 0, std::max(0, content[bar] - page[bar]));
            info.nPos = pos;
            SetScrollInfo(window_, bar == 0 ? SB_HORZ : SB_VERT, &info, TRUE);
        }
    }
    // Scrolling moves the whole client window under the frame, so the controls keep their
    // coordinates.
    SetWindowPos(client_, nullptr, -scroll_.x, -scroll_.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void MainForm::Scroll(int bar, int request) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(window_, bar, &info);
    // One line is 16 design pixels, so 24 at 144 dpi.
    const int line = Scaled(16, controls_->Dpi());
    int pos = info.nPos;
    switch (request) {
    case SB_LINEUP: pos -= line; break;
    case SB_LINEDOWN: pos += line; break;
    case SB_PAGEUP: pos -= static_cast<int>(info.nPage); break;
    case SB_PAGEDOWN: pos += static_cast<int>(info.nPage); break;
    case SB_THUMBTRACK:
    // Taken from GetScrollInfo because the message itself carries only 16 bits of the position.
    case SB_THUMBPOSITION: pos = info.nTrackPos; break;
    case SB_TOP: pos = info.nMin; break;
    case SB_BOTTOM: pos = info.nMax; break;
    default: return;
    }
    (bar == SB_HORZ ? scroll_.x : scroll_.y) = pos;
    // The position may lie outside the range here, as after SB_BOTTOM or a page step near an end;
    // it is clamped before the client window moves.
    UpdateScrollBars();
}

// The fields' texts and the statuses as they are now.
SheetInput MainForm::ReadSheet() {
    SheetInput input;
    for (const Control& control : controls_->All()) {
        const ComponentDesign& c = *control.design;
        // A negative row marks a component outside the rating rows.
        if (c.row < 0) continue;
        const auto row = static_cast<std::size_t>(c.row);
        if (c.kind == ComponentKind::Edit) {
            // One character more for the terminator GetWindowTextW writes. For "1500" the buffer
            // holds 5, the call returns 4, and the resize cuts the terminator off again.
            std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control.window)) + 1, L'\0');
            text.resize(static_cast<std::size_t>(GetWindowTextW(control.window, text.data(), static_cast<int>(text.size()))));
            ratingTexts_[row] = Narrow(text);
            input.ratingTexts[row] = ratingTexts_[row];
        } else if (c.kind == ComponentKind::RadioGroup) {
            // The item's index becomes the enumerator's value, so the design's item order and
            // StatusChoice must agree.
            input.statuses[row] = static_cast<StatusChoice>(controls_->SelectedItem(control));
        }
    }
    return input;
}

void MainForm::ShowResult(int row, ResultColumn column, const std::string& text) {
    const Control* box = results_[row][static_cast<int>(column)];
    if (!box) return;
    const std::wstring wide = Widen(text);
    SetWindowTextW(box->window, wide.c_str());
    if (annotations_)
        annotations_->SetHwndPropStr(box->window, OBJID_CLIENT, CHILDID_SELF, PROPID_ACC_VALUE, wide.c_str());
    // Raised after the text and the annotation are set, so a screen reader that asks in response
    // gets the new value.
    NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, box->window, OBJID_CLIENT, CHILDID_SELF);
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, box->window, OBJID_CLIENT, CHILDID_SELF);
    // Paints the box at once instead of waiting for the message queue to run empty.
    UpdateWindow(box->window);
}

void MainForm::Button1Click() {
    // A DLL loaded into the process since start-up (an input method, a
    // screen reader's hook) may have changed the x87 control word.
    if (!ArithmeticEnvironmentIsEstablished()) EstablishArithmeticEnvironment();
    // Filled by the callback and read after Run returns, so the box opens only when the results
    // are already on display.
    std::optional<std::string> failure;
    runner_.Run(ReadSheet(), [&](const SheetRun& run) {
        // The rows written, also those before a failure; the others keep
        // what they showed.
        for (int row = 0; row < 4; ++row) {
            if (!run.written[static_cast<std::size_t>(row)]) continue;
            for (const ResultColumn column : {ResultColumn::Win, ResultColumn::Loss, ResultColumn::Prob})
                ShowResult(row, column, run.sheet.ResultText(row, column));
        }
        if (run.failure) failure = run.ErrorBoxText();
    });
    // A sheet without a match fails nothing: no box.
    if (failure) app_.ErrorBox(*failure);
}

// Takes the same way as closing the window.
void MainForm::Exit1Click() { Ending(WM_CLOSE, 0); }

void MainForm::About1Click() {
    // The About window is asked for at the click, so this form can be built without it.
    about_().Show();
}

LRESULT MainForm::Ending(UINT message, WPARAM wParam) {
    switch (message) {
    case WM_QUERYENDSESSION:
        return TRUE;  // nothing unsaved to ask about
    // A zero wParam means the session goes on after all, and so does the program. ExitProcess does
    // not return, so no destructor of the form runs on that way.
    case WM_ENDSESSION:
        // The session ends now, whatever the event loop would still do.
        if (wParam) ExitProcess(0);
        return 0;
    default:
        // Only the event loop is told to stop; the window itself stays until the form is
        // destroyed.
        PostQuitMessage(0);
        return 0;
    }
}

void MainForm::Run(MainWindowHandler handler) {
    // Handlers are called from a window procedure or the key filter; a std::exception stops here
    // instead of passing through the system's code.
    try {
        // No default: a handler the design names and this window lacks
        // fails the build (-Werror=switch).
        switch (handler) {
        // Components without a handler get here too, since an edit field also sends notifications.
        case MainWindowHandler::None: break;
        case MainWindowHandler::Button1Click: Button1Click(); break;
        case MainWindowHandler::Exit1Click: Exit1Click(); break;
        case MainWindowHandler::About1Click: About1Click(); break;
        }
    } catch (const std::exception& failure) {
        app_.ErrorBox(failure);
    }
}

void MainForm::Command(int id) {
    // The id ranges are tested from the lowest up and must not overlap: menu items from 50,
    // components from 100, radio items from 1000.
    if (id >= kFirstMenuId && id < kFirstMenuId + kMenuItemCount) {
        Run(MainWindowDesignMenuHandlers[id - kFirstMenuId]);
        return;
    }
    const auto index = id - DesignedControls::kFirstId;
    if (index >= 0 && index < MainWindowDesign.componentCount) {
        Run(MainWindowDesignComponentHandlers[index]);
        return;
    }
    const auto item = id - DesignedControls::kFirstItemId;
    if (item >= 0 && item < 2 * MainWindowDesign.componentCount) {
        // Two ids belong to each component: 1007 gives 7, so component 3 and its item 1. The index
        // fits because the controls' vector has an entry for every component, pictures included.
        const Control& group = controls_->All()[static_cast<std::size_t>(item / 2)];
        // The items are plain BS_RADIOBUTTON controls, which do not check themselves when clicked.
        controls_->SelectItem(group, item % 2);
    }
}

void MainForm::FocusStop(int step) {
    if (stops_.empty()) return;
    // A focused radio item yields its group, which is what stops_ holds.
    const Control* current = controls_->OfWindow(GetFocus());
    auto at = std::find(stops_.begin(), stops_.end(), current);
    // With the focus elsewhere, -1 makes a forward step land on the first stop, and 0 makes a
    // backward step land on the last.
    std::ptrdiff_t index = at == stops_.end() ? (step > 0 ? -1 : 0) : at - stops_.begin();
    const auto n = static_cast<std::ptrdiff_t>(stops_.size());
    // In C++ the remainder of a negative number is not positive, hence the added n: with five
    // stops, -1 becomes 4.
    index = ((index + step) % n + n) % n;
    const Control* next = stops_[static_cast<std::size_t>(index)];
    // A status group is one stop: its selected item takes the focus.
    SetFocus(next->items[0] ? next->items[controls_->SelectedItem(*next)] : next->window);
}

bool MainForm::FilterKeys(void* self, MSG& message) {
    auto* form = static_cast<MainForm*>(self);
    if (message.message != WM_KEYDOWN && message.message != WM_CHAR) return false;
    // Keys for windows other than this form's controls are left alone.
    if (!form->controls_->OfWindow(message.hwnd)) return false;
    const auto key = message.wParam;
    if (message.message == WM_CHAR) return key == L'\r' || key == L'\t';  // no beep, nothing run
    // With Ctrl or Alt held, Tab is not a step between the stops.
    const bool alone = !(GetKeyState(VK_CONTROL) & 0x8000) && !(GetKeyState(VK_MENU) & 0x8000);
    if (key == VK_TAB && alone) {
        form->FocusStop(GetKeyState(VK_SHIFT) & 0x8000 ? -1 : 1);
        return true;
    }
    if (key == VK_RETURN) {
        // Only on the focused button does Enter run anything.
        const Control* focused = form->controls_->OfWindow(message.hwnd);
        if (focused->design->kind == ComponentKind::Button)
            form->Run(MainWindowDesignComponentHandlers[focused->id - DesignedControls::kFirstId]);
        // Used up on the other controls as well, where it does nothing.
        return true;
    }
    int item = 0;
    if (const Control* group = form->controls_->GroupOfItem(message.hwnd, &item)) {
        int to = -1;
        if (key == VK_UP || key == VK_LEFT) to = item - 1;
        if (key == VK_DOWN || key == VK_RIGHT) to = item + 1;
        // The arrows do not wrap: Up on item 0 gives -1 and Down on item 1 gives 2, and both
        // change nothing. Selection and focus move together, as FocusStop expects the selected
        // item to be the one to focus.
        if (to >= 0 && to < 2) {
            form->controls_->SelectItem(*group, to);
            SetFocus(group->items[to]);
        }
        // An arrow key counts as used even at the end of the group.
        return key == VK_UP || key == VK_DOWN || key == VK_LEFT || key == VK_RIGHT;
    }
    return false;
}

bool MainForm::Message(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    // The content's window needs only what every designed window does.
    if (window != window_) return DesignedWindow::Message(window, message, wParam, lParam, result);
    switch (message) {
    case WM_SIZE:
        UpdateScrollBars();
        // The system still gets the message for its own handling.
        return false;
    case WM_HSCROLL:
        Scroll(SB_HORZ, LOWORD(wParam));
        result = 0;
        return true;
    case WM_VSCROLL:
        Scroll(SB_VERT, LOWORD(wParam));
        result = 0;
        return true;
    case WM_MOUSEWHEEL:
        // One line for each wheel message, however large its delta.
        Scroll(SB_VERT, GET_WHEEL_DELTA_WPARAM(wParam) > 0 ? SB_LINEUP : SB_LINEDOWN);
        result = 0;
        return true;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            // Remembered for the next activation; null if no window of this thread has the focus.
            focus_ = GetFocus();
        } else if (focus_ && IsWindow(focus_)) {
            // The message is kept from DefWindowProcW, which would give the focus to the frame
            // itself. IsWindow guards against a control destroyed in the meantime.
            SetFocus(focus_);
            result = 0;
            return true;
        }
        return false;
    case WM_SYSCOMMAND:
        // Minimizing the main window minimizes the program.
        if ((wParam & 0xFFF0) == SC_MINIMIZE) {
            app_.Minimize();
            result = 0;
            return true;
        }
        return false;
    case WM_CLOSE:
    case WM_QUERYENDSESSION:
    case WM_ENDSESSION:
        // Answering WM_CLOSE here keeps the default handling from destroying the window while the
        // form still uses it.
        result = Ending(message, wParam);
        return true;
    }
    // Menu commands, the background and a change of resolution reach the frame and are handled
    // there.
    return DesignedWindow::Message(window, message, wParam, lParam, result);
}

}  // namespace ladder::win32
