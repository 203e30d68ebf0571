#include "DesignedControls.h"

#include <commctrl.h>
#include <uxtheme.h>

#include "WindowDesign.generated.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

namespace ladder::win32 {

namespace {

COLORREF ColourRef(const Colour& colour, int systemColour) {
    return colour.set ? RGB(colour.red, colour.green, colour.blue) : GetSysColor(systemColour);
}

// Select-all when a field gets the focus other than by a click into it, so
// that typing replaces the rating.
LRESULT CALLBACK FieldProc(HWND field, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    const LRESULT result = DefSubclassProc(field, message, wParam, lParam);
    if (message == WM_SETFOCUS && !(GetKeyState(VK_LBUTTON) & 0x8000)) SendMessageW(field, EM_SETSEL, 0, -1);
    return result;
}

// A label is sized to its caption, as drawn with the font at hand (a
// substitute font may be wider than the designed one).
SIZE TextSize(HFONT font, const wchar_t* text) {
    const HDC dc = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, font);
    SIZE size{0, 0};
    GetTextExtentPoint32W(dc, text, static_cast<int>(wcslen(text)), &size);
    TEXTMETRICW metrics;
    GetTextMetricsW(dc, &metrics);
    size.cy = metrics.tmHeight;
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return size;
}

// Whether the system drew the font with the face asked for.
bool HasFace(HFONT font, const wchar_t* family) {
    const HDC dc = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, font);
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, face);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return _wcsicmp(face, family) == 0;
}

}  // namespace

int WindowDpi(HWND window) {
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    static const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (getDpiForWindow && window) {
        if (const UINT dpi = getDpiForWindow(window)) return static_cast<int>(dpi);
    }
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

DesignedControls::DesignedControls(const WindowDesign& design, HWND parent, HINSTANCE instance, int dpi)
    : design_(design), parent_(parent), dpi_(dpi), background_(ColourRef(design.background, COLOR_BTNFACE)) {
    controls_.reserve(static_cast<std::size_t>(design.componentCount));
    for (int i = 0; i < design.componentCount; ++i) {
        const ComponentDesign& c = design.components[i];
        Control control{&c};
        control.id = kFirstId + i;
        if (c.kind == ComponentKind::Picture) {  // drawn on the window itself
            controls_.push_back(control);
            continue;
        }
        const HFONT font = Font(c.font);
        // Each control made in its place, with its font: moving fifty of them
        // afterwards costs the start a round trip to the window system each.
        const auto create = [&](DWORD exStyle, const wchar_t* className, const wchar_t* caption, DWORD style,
                                const RECT& box, int id) {
            const HWND window = CreateWindowExW(exStyle, className, caption, WS_CHILD | WS_VISIBLE | style, box.left,
                                                box.top, box.right - box.left, box.bottom - box.top, parent,
                                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
            SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
            return window;
        };
        switch (c.kind) {
        case ComponentKind::Label:
            control.window = create(0, L"STATIC", c.caption, SS_LEFTNOWORDWRAP | SS_NOPREFIX, Box(c, font), control.id);
            break;
        case ComponentKind::ResultLabel:
            control.window = create(0, L"STATIC", c.caption, SS_CENTER | SS_NOPREFIX, Box(c, font), control.id);
            break;
        case ComponentKind::Edit:
            control.window = create(WS_EX_CLIENTEDGE, L"EDIT", c.caption, WS_TABSTOP | ES_AUTOHSCROLL | ES_LEFT,
                                    Box(c, font), control.id);
            SendMessageW(control.window, EM_SETLIMITTEXT, 0, 0);  // no limit
            SetWindowSubclass(control.window, FieldProc, 1, 0);
            break;
        case ComponentKind::RadioGroup:
            control.window = create(0, L"BUTTON", c.caption ? c.caption : L"", BS_GROUPBOX, Box(c, font), control.id);
            // Classic drawing, so the designed colours hold under a theme too.
            SetWindowTheme(control.window, L"", L"");
            for (int item = 0; item < 2; ++item) {
                control.items[item] = create(0, L"BUTTON", c.items[item],
                                             BS_RADIOBUTTON | (item == 0 ? WS_GROUP | WS_TABSTOP : 0),
                                             ItemBox(c, item), kFirstItemId + 2 * i + item);
                SetWindowTheme(control.items[item], L"", L"");
                SendMessageW(control.items[item], BM_SETCHECK, item == c.itemIndex ? BST_CHECKED : BST_UNCHECKED, 0);
            }
            break;
        case ComponentKind::Button:
            control.window = create(0, L"BUTTON", c.caption, WS_TABSTOP | BS_PUSHBUTTON, Box(c, font), control.id);
            break;
        case ComponentKind::Picture:
            break;
        }
        controls_.push_back(control);
    }
}

DesignedControls::~DesignedControls() {
    for (auto& [key, font] : fonts_) DeleteObject(font);
    for (auto& [key, brush] : brushes_) DeleteObject(brush);
}

void DesignedControls::Rescale(int dpi) {
    dpi_ = dpi;
    // The controls hold the old fonts until Place hands them the new ones.
    auto old = std::move(fonts_);
    fonts_.clear();
    Place();
    for (auto& [key, font] : old) DeleteObject(font);
}

RECT DesignedControls::Box(const ComponentDesign& c, HFONT font) const {
    const int left = Scaled(c.box.left, dpi_), top = Scaled(c.box.top, dpi_);
    SIZE size{Scaled(c.box.width, dpi_), Scaled(c.box.height, dpi_)};
    if (c.kind == ComponentKind::Label) size = TextSize(font, c.caption);
    return {left, top, left + size.cx, top + size.cy};
}

RECT DesignedControls::ItemBox(const ComponentDesign& c, int item) const {
    const Rect& r = c.itemBoxes[item];
    const int left = Scaled(c.box.left + r.left, dpi_), top = Scaled(c.box.top + r.top, dpi_);
    return {left, top, left + Scaled(r.width, dpi_), top + Scaled(r.height, dpi_)};
}

void DesignedControls::Place() {
    const auto place = [](HWND window, const RECT& box, HFONT font) {
        MoveWindow(window, box.left, box.top, box.right - box.left, box.bottom - box.top, FALSE);
        SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    };
    for (const Control& control : controls_) {
        const ComponentDesign& c = *control.design;
        if (!control.window) continue;
        const HFONT font = Font(c.font);
        place(control.window, Box(c, font), font);
        for (int item = 0; item < 2; ++item)
            if (control.items[item]) place(control.items[item], ItemBox(c, item), font);
    }
    InvalidateRect(parent_, nullptr, TRUE);
}

HFONT DesignedControls::Font(const FontDesign& f) {
    const int height = Scaled(f.height, dpi_);
    const auto key = std::make_tuple(std::wstring(f.family), height, f.bold, f.italic);
    if (const auto found = fonts_.find(key); found != fonts_.end()) return found->second;
    // "MS Sans Serif" is a bitmap font: the stand-in of its regular weight is
    // drawn without smoothing too, so the small texts stay crisp and dark
    // (bold strokes are thick enough smoothed).
    const bool bitmapRegular = std::wcscmp(f.family, L"MS Sans Serif") == 0 && !f.bold;
    const DWORD quality = bitmapRegular ? NONANTIALIASED_QUALITY : DEFAULT_QUALITY;
    const auto create = [&](const wchar_t* family) {
        return CreateFontW(height, 0, 0, 0, f.bold ? FW_BOLD : FW_NORMAL, f.italic, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, quality, DEFAULT_PITCH | FF_DONTCARE, family);
    };
    HFONT font = create(f.family);
    // Where the designed family is missing (Wine has none of the three): its
    // outline stand-in, else the substitute the desktop windows draw it with,
    // of the same height, weight and slant, so the texts fit their widths.
    std::vector<const wchar_t*> substitutes;
    for (const FontStandIn& standIn : kFontStandIns)
        if (std::wcscmp(standIn.family, f.family) == 0) substitutes.push_back(standIn.face);
    substitutes.push_back(kFontSubstitute);
    for (const wchar_t* substitute : substitutes) {
        if (HasFace(font, f.family)) break;
        const HFONT other = create(substitute);
        if (HasFace(other, substitute)) {
            DeleteObject(font);
            font = other;
            break;
        }
        DeleteObject(other);
    }
    fonts_.emplace(key, font);
    return font;
}

HBRUSH DesignedControls::Brush(COLORREF colour) {
    if (const auto found = brushes_.find(colour); found != brushes_.end()) return found->second;
    const HBRUSH brush = CreateSolidBrush(colour);
    brushes_.emplace(colour, brush);
    return brush;
}

SIZE DesignedControls::Extent() const {
    SIZE extent{0, 0};
    for (const Control& control : controls_) {
        if (!control.window) continue;
        RECT r;
        GetWindowRect(control.window, &r);
        MapWindowPoints(nullptr, parent_, reinterpret_cast<POINT*>(&r), 2);
        extent.cx = std::max(extent.cx, r.right);
        extent.cy = std::max(extent.cy, r.bottom);
    }
    return extent;
}

const Control* DesignedControls::Find(const char* name) const {
    for (const Control& control : controls_)
        if (std::strcmp(control.design->name, name) == 0) return &control;
    return nullptr;
}

const Control* DesignedControls::OfWindow(HWND window) const {
    for (const Control& control : controls_)
        if (window && (control.window == window || control.items[0] == window || control.items[1] == window))
            return &control;
    return nullptr;
}

const Control* DesignedControls::GroupOfItem(HWND item, int* index) const {
    for (const Control& control : controls_) {
        for (int i = 0; i < 2; ++i) {
            if (item && control.items[i] == item) {
                if (index) *index = i;
                return &control;
            }
        }
    }
    return nullptr;
}

void DesignedControls::SelectItem(const Control& group, int index) {
    // One item is always selected: the other is cleared only as this one is set.
    SendMessageW(group.items[index], BM_SETCHECK, BST_CHECKED, 0);
    SendMessageW(group.items[1 - index], BM_SETCHECK, BST_UNCHECKED, 0);
}

int DesignedControls::SelectedItem(const Control& group) const {
    return SendMessageW(group.items[1], BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
}

HBRUSH DesignedControls::Colours(HWND window, HDC dc) {
    const Control* control = OfWindow(window);
    if (!control) return nullptr;
    const ComponentDesign& c = *control->design;
    if (c.kind == ComponentKind::Edit) {
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        return GetSysColorBrush(COLOR_WINDOW);
    }
    if (c.kind == ComponentKind::Button) return Brush(background_);  // the corners around the button
    const COLORREF back = c.background.set ? RGB(c.background.red, c.background.green, c.background.blue) : background_;
    SetTextColor(dc, ColourRef(c.text, COLOR_WINDOWTEXT));
    SetBkColor(dc, back);
    return Brush(back);
}

void DesignedControls::PaintPictures(HDC dc, HICON icon) const {
    for (const Control& control : controls_) {
        const ComponentDesign& c = *control.design;
        if (c.kind != ComponentKind::Picture || !icon) continue;
        // The icon at its own size at the box's top-left corner: not
        // stretched over the box, not centred in it.
        DrawIconEx(dc, Scaled(c.box.left, dpi_), Scaled(c.box.top, dpi_), icon, Scaled(32, dpi_),
                   Scaled(32, dpi_), 0, nullptr, DI_NORMAL);
    }
}

}  // namespace ladder::win32
