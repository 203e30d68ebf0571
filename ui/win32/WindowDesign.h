#pragma once
// A window as its design describes it: its own settings and one entry per
// component. generate_design.py writes the tables from the Designer files;
// the Win32 windows create their controls from them. The click handlers are
// each window's own enumeration, in tables beside these (one entry per
// component, one per menu item).

#include <cstdint>

namespace ladder::win32 {

enum class ComponentKind { Label, ResultLabel, Edit, RadioGroup, Button, Picture };

struct Point { int x, y; };
struct Size { int width, height; };
struct Rect { int left, top, width, height; };

// A designed colour; unset means the system's own (window text, window).
struct Colour {
    bool set = false;
    std::uint8_t red = 0, green = 0, blue = 0;
};

// Height negative: the character height in pixels at 96 pixels per inch.
struct FontDesign {
    const wchar_t* family;
    int height;
    bool bold;
    bool italic;
};

// An outline face that stands in for a bitmap family, where it is missing.
struct FontStandIn {
    const wchar_t* family;
    const wchar_t* face;
};

struct ComponentDesign {
    ComponentKind kind;
    const char* name;
    Rect box;  // in the client area, at 96 pixels per inch
    const wchar_t* caption;
    FontDesign font;
    Colour text;
    Colour background;  // set only where the component fills its own box
    int tabOrder;       // -1: takes no focus
    const wchar_t* hint;
    const wchar_t* accessibleName;
    const wchar_t* items[2];  // a status group's two items
    Rect itemBoxes[2];        // in the group's box
    int itemIndex;            // the item selected at start
    int row;                  // 0 to 3 for a row's field, group and result boxes, else -1
    int column;               // a result box's column: 0 won, 1 lost, 2 chance
};

struct MenuItemDesign {
    const char* name;
    const wchar_t* caption;
};

struct MenuDesign {
    const char* name;
    const wchar_t* caption;
    MenuItemDesign items[2];
    int itemCount;
};

struct WindowDesign {
    const char* name;
    const wchar_t* caption;
    Point screenPosition;  // outer top-left corner
    Size size;             // outer size when outerSize, else the client area's
    bool outerSize;
    Size content;  // what the client area must hold
    Colour background;
    FontDesign font;
    const ComponentDesign* components;
    int componentCount;
    const MenuDesign* menus;
    int menuCount;
};

}  // namespace ladder::win32
