#!/usr/bin/env python3
"""Writes the Win32 windows' description from the windows' Designer files.

The Qt windows, the page and the Win32 windows all take every position, size,
caption, colour, font, hint and the tab order from ui/qt/MainWindow.ui and
About.ui. This script reads them through the shared reader (ui/design) and
writes a C++ header of constant tables in the shapes of WindowDesign.h. Each
window's click handlers become an enumeration of their own, with a table of
them beside the components and one beside the menu items.

  generate_design.py --main-ui MainWindow.ui --about-ui About.ui \\
      --fonts DesignedFonts.json --out WindowDesign.generated.h
"""

import argparse
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from design.designfile import DesignError, read_fonts, read_window  # noqa: E402

# The designed kinds and what the Win32 windows make of them.
KINDS = {
    "QLabel": "Label",
    "TResultLabel": "ResultLabel",
    "QLineEdit": "Edit",
    "TRadioGroup": "RadioGroup",
    "QPushButton": "Button",
}
COLUMNS = {"WinText": 0, "LossText": 1, "ProbText": 2}


def wide(text):
    """A C++ wide string literal; non-ASCII as universal character names."""
    if text is None:
        return "nullptr"
    out = []
    for ch in text:
        code = ord(ch)
        if ch in '"\\':
            out.append("\\" + ch)
        elif 32 <= code < 127:
            out.append(ch)
        else:
            out.append("\\u%04x" % code if code < 0x10000 else "\\U%08x" % code)
    return 'L"' + "".join(out) + '"'


def narrow(text):
    return '"' + text + '"' if text is not None else "nullptr"


def colour(rgb):
    return "Colour{}" if rgb is None else "Colour{true, %d, %d, %d}" % tuple(rgb)


def font(f):
    return "FontDesign{%s, %d, %s, %s}" % (wide(f.family), f.height, str(f.bold).lower(), str(f.italic).lower())


def component(c, tab_order, handlers):
    if c.pixmap:
        kind = "Picture"
    elif c.kind in KINDS:
        kind = KINDS[c.kind]
    else:
        raise DesignError(f"{c.name}: no Win32 counterpart for {c.kind}")
    x, y, w, h = c.geometry
    items, boxes, checked = [], [], 0
    if kind == "RadioGroup":
        for index, item in enumerate(c.children):
            items.append(item.text)
            boxes.append(item.geometry)
            if item.checked:
                checked = index
        if len(items) != 2:
            raise DesignError(f"{c.name}: a status group has two items")
    if kind == "ResultLabel" and "AlignHCenter" not in c.alignment:
        raise DesignError(f"{c.name}: result boxes are centred")
    handler = handlers.get(c.name)
    if kind == "Button" and handler is None:
        raise DesignError(f"{c.name} has no handler")
    row = c.sheet_row - 1 if c.sheet_row else -1
    column = COLUMNS.get(c.sheet_field, -1)
    items += [None] * (2 - len(items))
    boxes += [(0, 0, 0, 0)] * (2 - len(boxes))
    rects = ", ".join("Rect{%d, %d, %d, %d}" % tuple(b) for b in boxes)
    caption = None if kind == "Picture" else c.text
    return (
        f"    {{ComponentKind::{kind}, {narrow(c.name)}, Rect{{{x}, {y}, {w}, {h}}}, {wide(caption)},\n"
        f"     {font(c.font)}, {colour(c.colour)}, {colour(c.background)}, {tab_order.get(c.name, -1)},\n"
        f"     {wide(c.hint)}, {wide(c.accessible_name)}, {{{wide(items[0])}, {wide(items[1])}}}, {{{rects}}},"
        f" {checked},\n"
        f"     {row}, {column}}},"
    )


def handler_enum(prefix, w):
    """The window's click handlers as an enumeration, in the order the design
    first names them, None first: each form handles them in a switch that
    the build checks for completeness."""
    names = []
    for name in w.handlers.values():
        if not re.fullmatch(r"[A-Za-z_][A-Za-z0-9_]*", name) or name == "None":
            raise DesignError(f"{name}: not a handler name C++ can hold")
        if name not in names:
            names.append(name)
    return f"{prefix}Handler", ["None"] + names


def window(ident, prefix, w):
    tab_order = {name: index for index, name in enumerate(w.tab_order)}
    enum, enumerators = handler_enum(prefix, w)
    lines = [f"// The click handlers the design of {w.name} names."]
    lines.append(f"enum class {enum} {{ {', '.join(enumerators)} }};")

    def handler(name):
        return f"{enum}::{name or 'None'}"

    lines.append(f"inline constexpr ComponentDesign {ident}Components[] = {{")
    lines += [component(c, tab_order, w.handlers) for c in w.components]
    lines.append("};")
    lines.append(f"// The click handler of each component, in {ident}Components' order.")
    lines.append(f"inline constexpr {enum} {ident}ComponentHandlers[] = {{")
    lines += [f"    {handler(w.handlers.get(c.name))}," for c in w.components]
    lines.append("};")
    lines.append(f"static_assert(std::size({ident}ComponentHandlers) == std::size({ident}Components));")
    menus = w.menu_bar.menus if w.menu_bar else ()
    if menus:
        lines.append(f"inline constexpr MenuDesign {ident}Menus[] = {{")
        for menu in menus:
            if len(menu.items) > 2:
                raise DesignError(f"{menu.name}: a menu holds at most two items here")
            entries = ", ".join(f"MenuItemDesign{{{narrow(i.name)}, {wide(i.text)}}}" for i in menu.items)
            lines.append(f"    {{{narrow(menu.name)}, {wide(menu.title)}, {{{entries}}}, {len(menu.items)}}},")
        lines.append("};")
        lines.append("// The click handler of each menu item: menus left to right, items top to bottom.")
        lines.append(f"inline constexpr {enum} {ident}MenuHandlers[] = {{")
        lines += [f"    {handler(i.handler)}," for menu in menus for i in menu.items]
        lines.append("};")
    menu_ref = f"{ident}Menus, {len(menus)}" if menus else "nullptr, 0"
    outer = w.outer_size is not None
    size = w.outer_size if outer else w.client_size
    lines.append(
        f"inline constexpr WindowDesign {ident}{{{narrow(w.name)}, {wide(w.caption)}, "
        f"Point{{{w.screen_position[0]}, {w.screen_position[1]}}}, Size{{{size[0]}, {size[1]}}}, "
        f"{str(outer).lower()}, Size{{{w.client_size[0]}, {w.client_size[1]}}}, {colour(w.background)}, "
        f"{font(w.font)},\n    {ident}Components, static_cast<int>(std::size({ident}Components)), {menu_ref}}};"
    )
    lines.append("")
    return lines


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--main-ui", required=True)
    parser.add_argument("--about-ui", required=True)
    parser.add_argument("--fonts", required=True, help="the designed fonts and their substitute (JSON)")
    parser.add_argument("--out", required=True)
    args = parser.parse_args()

    fonts = read_fonts(args.fonts)
    lines = window("MainWindowDesign", "MainWindow", read_window(args.main_ui))
    lines += window("AboutWindowDesign", "AboutWindow", read_window(args.about_ui))
    lines.append("// Where a designed family is missing: the face of the same height, weight")
    lines.append("// and slant that the desktop windows draw it with.")
    lines.append(f"inline constexpr const wchar_t* kFontSubstitute = {wide(fonts.substitute)};")
    lines.append("// Outline faces that stand in for a bitmap family, tried first.")
    stand_ins = [(family, face) for family, faces in fonts.stand_ins.items() for face in faces]
    lines.append("inline constexpr FontStandIn kFontStandIns[] = {")
    lines += [f"    {{{wide(family)}, {wide(face)}}}," for family, face in stand_ins]
    lines.append("};")
    lines.append("")

    text = "\n".join([
        "// Written by ui/win32/generate_design.py from the windows' Designer files: do not edit.",
        "#pragma once",
        "#include <iterator>",
        '#include "WindowDesign.h"',
        "",
        "namespace ladder::win32 {",
        "",
        *lines,
        "}  // namespace ladder::win32",
        "",
    ])
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    with open(args.out, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


if __name__ == "__main__":
    try:
        main()
    except (DesignError, OSError) as error:
        sys.exit(f"generate_design.py: {error}")
