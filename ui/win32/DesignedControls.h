#pragma once
// The controls of one window, created from its design: every label and
// result box a STATIC control carrying its text (so automation tools and
// screen readers read it with WM_GETTEXT), fields, status groups and buttons
// the system's own. Positions, sizes and fonts follow the display's
// resolution; colours are answered to WM_CTLCOLOR*.

#include <windows.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "WindowsText.h"
#include "WindowDesign.h"

namespace ladder::win32 {

// Pixels at the design resolution (96 per inch) to pixels at this one.
inline int Scaled(int pixels, int dpi) { return MulDiv(pixels, dpi, 96); }

int WindowDpi(HWND window);

struct Control {
    const ComponentDesign* design;
    HWND window = nullptr;
    HWND items[2] = {nullptr, nullptr};  // a status group's radio items
    int id = 0;
};

class DesignedControls {
public:
    // Control ids: a component's is kFirstId + its index; a radio item's
    // kFirstItemId + 2 x index + item.
    static constexpr int kFirstId = 100;
    static constexpr int kFirstItemId = 1000;

    DesignedControls(const WindowDesign& design, HWND parent, HINSTANCE instance, int dpi);
    ~DesignedControls();
    DesignedControls(const DesignedControls&) = delete;
    DesignedControls& operator=(const DesignedControls&) = delete;

    void Rescale(int dpi);
    int Dpi() const { return dpi_; }
    HWND Parent() const { return parent_; }

    // The bottom-right corner of what the controls cover, in the parent.
    SIZE Extent() const;

    const Control* Find(const char* name) const;
    const Control* OfWindow(HWND window) const;  // a control or one of its items
    const std::vector<Control>& All() const { return controls_; }

    // WM_CTLCOLORSTATIC / WM_CTLCOLORBTN / WM_CTLCOLOREDIT; nullptr when the
    // control is not ours.
    HBRUSH Colours(HWND control, HDC dc);
    HBRUSH BackgroundBrush() { return Brush(background_); }
    // The designed pictures (the program's icon), drawn on the window.
    void PaintPictures(HDC dc, HICON icon) const;

    // A radio item's group and index, or nullptr.
    const Control* GroupOfItem(HWND item, int* index) const;
    void SelectItem(const Control& group, int index);
    int SelectedItem(const Control& group) const;

private:
    HFONT Font(const FontDesign& font);
    HBRUSH Brush(COLORREF colour);
    // Where a control (or a status group's item) goes at the current resolution.
    RECT Box(const ComponentDesign& c, HFONT font) const;
    RECT ItemBox(const ComponentDesign& c, int item) const;
    void Place();

    const WindowDesign& design_;
    HWND parent_;
    int dpi_;
    COLORREF background_;
    std::vector<Control> controls_;
    std::map<std::tuple<std::wstring, int, bool, bool>, HFONT> fonts_;
    std::map<COLORREF, HBRUSH> brushes_;
};

}  // namespace ladder::win32
