#!/usr/bin/env python3
"""Writes the Win32 windows' description from the windows' Designer files.

The Qt windows, the page and the Win32 windows all take every position, size,
caption, colour, font, hint and the tab order from ui/windows/MainWindow.ui and
About.ui. This script reads them with the page's reader (one reader of the
design files for every front end that is not Qt) and writes a C++ header of
constant tables in the shapes of WindowDesign.h.

  generate_design.py --reader-dir web --main-ui MainWindow.ui --about-ui About.ui --out Design.h
"""

import argparse
import importlib
import os
import re
import sys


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
    return "Colour{}" if rgb is None else "Colour{true, %d, %d, %d}" % rgb


def font(f):
    return "FontDesign{%s, %d, %s, %s}" % (wide(f.family), f.height, str(f.bold).lower(), str(f.italic).lower())


RESULT = re.compile(r"^p([1-4])(win|loose|prob)$")
COLUMNS = {"win": 0, "loose": 1, "prob": 2}
ROW_NAME = re.compile(r"^(?:Edit|RadioGroup)([1-4])$")


class Writer:
    def __init__(self, reader):
        self.r = reader
        self.lines = []

    def component(self, widget, base_font, tab_order, handlers):
        r = self.r
        name, kind = widget.get("name"), widget.get("class")
        x, y, w, h = r.geometry(widget)
        f = base_font.derived(widget)
        text_colour = r.palette_colour(widget, "WindowText")
        background = r.palette_colour(widget, "Window") if r.bool_property(widget, "autoFillBackground") else None
        caption = r.text_property(widget, "text")
        hint = r.text_property(widget, "toolTip")
        accessible = r.text_property(widget, "accessibleName")
        items, item_rects, checked = [], [], 0
        row, column = -1, -1
        handler = handlers.get(name)
        result = RESULT.match(name)
        if kind == "QLabel" and r.own_property(widget, "pixmap") is not None:
            kind_name = "Picture"
        elif kind == "QLabel" and result:
            kind_name = "ResultLabel"
            row, column = int(result.group(1)) - 1, COLUMNS[result.group(2)]
            if "AlignHCenter" not in r.own_property(widget, "alignment").find("set").text:
                r.fail(f"{name}: result boxes are centred")
        elif kind == "QLabel":
            kind_name = "Label"
        elif kind == "QLineEdit":
            kind_name = "Edit"
        elif kind == "TRadioGroup":
            kind_name = "RadioGroup"
            for index, item in enumerate(widget.findall("widget")):
                items.append(r.text_property(item, "text"))
                item_rects.append(r.geometry(item))
                if r.bool_property(item, "checked"):
                    checked = index
            if len(items) != 2:
                r.fail(f"{name}: a status group has two items")
            caption = r.text_property(widget, "title")
        elif kind == "QPushButton":
            kind_name = "Button"
            if handler is None:
                r.fail(f"{name} has no handler")
        else:
            r.fail(f"{name}: no Win32 counterpart for {kind}")
        m = ROW_NAME.match(name)
        if m:
            row = int(m.group(1)) - 1
        items += [None] * (2 - len(items))
        item_rects += [(0, 0, 0, 0)] * (2 - len(item_rects))
        rects = ", ".join("Rect{%d, %d, %d, %d}" % rc for rc in item_rects)
        return (
            f"    {{ComponentKind::{kind_name}, {narrow(name)}, Rect{{{x}, {y}, {w}, {h}}}, {wide(caption)},\n"
            f"     {font(f)}, {colour(text_colour)}, {colour(background)}, {tab_order.get(name, -1)},\n"
            f"     {wide(hint)}, {wide(accessible)}, {{{wide(items[0])}, {wide(items[1])}}}, {{{rects}}}, {checked},\n"
            f"     {row}, {column}, {narrow(handler)}}},"
        )

    def window(self, ident, form_name, caption, screen, size, outer, content, background, base_font, widgets,
               tab_stops, handlers, menus):
        tab_order = {name: index for index, name in enumerate(tab_stops)}
        self.lines.append(f"inline constexpr ComponentDesign {ident}Components[] = {{")
        for widget in widgets:
            self.lines.append(self.component(widget, base_font, tab_order, handlers))
        self.lines.append("};")
        if menus:
            self.lines.append(f"inline constexpr MenuDesign {ident}Menus[] = {{")
            for name, title, items in menus:
                entries = ", ".join(
                    f"MenuItemDesign{{{narrow(i)}, {wide(t)}, {narrow(handlers.get(i))}}}" for i, t in items)
                self.lines.append(f"    {{{narrow(name)}, {wide(title)}, {{{entries}}}, {len(items)}}},")
            self.lines.append("};")
        menu_ref = f"{ident}Menus, {len(menus)}" if menus else "nullptr, 0"
        self.lines.append(
            f"inline constexpr WindowDesign {ident}{{{narrow(form_name)}, {wide(caption)}, "
            f"Point{{{screen[0]}, {screen[1]}}}, Size{{{size[0]}, {size[1]}}}, {str(outer).lower()}, "
            f"Size{{{content[0]}, {content[1]}}}, {colour(background)}, {font(base_font)},\n"
            f"    {ident}Components, static_cast<int>(std::size({ident}Components)), {menu_ref}}};"
        )
        self.lines.append("")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--reader-dir", required=True, help="folder of the design reader module")
    parser.add_argument("--reader", default="build_page", help="the design reader module's name")
    parser.add_argument("--main-ui", required=True)
    parser.add_argument("--about-ui", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()

    sys.path.insert(0, os.path.abspath(args.reader_dir))
    r = importlib.import_module(args.reader)
    w = Writer(r)

    root = r.read_design(args.main_ui)
    form = root.find("widget")
    client = form.find(".//widget[@name='ClientArea']")
    scroll = form.find(".//widget[@name='ClientScroll']")
    handlers = {c.find("sender").text: c.find("slot").text.split("(")[0]
                for c in root.findall("./connections/connection")}
    stops = []
    for t in root.findall("./tabstops/tabstop"):
        group = re.sub(r"Item\d+$", "", t.text)
        if not stops or stops[-1] != group:
            stops.append(group)
    bar = form.find("./widget[@class='QMenuBar']")
    actions = {a.get("name"): r.text_property(a, "text") for a in form.findall("./action")}
    menu_widgets = {m.get("name"): m for m in bar.findall("./widget[@class='QMenu']")}
    menus = []
    for added in bar.findall("addaction"):
        menu = menu_widgets[added.get("name")]
        items = [(a.get("name"), actions[a.get("name")]) for a in menu.findall("addaction")]
        if len(items) > 2:
            r.fail("a menu of the main window holds at most two items")
        menus.append((menu.get("name"), r.text_property(menu, "title"), items))
    _, _, cw, ch = r.geometry(client)
    outer = r.geometry(form)
    w.window("MainWindowDesign", "Form1", r.text_property(form, "windowTitle"), r.point_property(form, "screenPosition"),
             outer[2:], True, (cw, ch), r.palette_colour(scroll, "Window"),
             r.Font("", 0, False, False).derived(client), client.findall("widget"), stops, handlers, menus)

    root = r.read_design(args.about_ui)
    form = root.find("widget")
    handlers = {c.find("sender").text: c.find("slot").text.split("(")[0]
                for c in root.findall("./connections/connection")}
    stops = [t.text for t in root.findall("./tabstops/tabstop")]
    _, _, aw, ah = r.geometry(form)
    w.window("AboutWindowDesign", "AboutForm", r.text_property(form, "windowTitle"),
             r.point_property(form, "screenPosition"), (aw, ah), False, (aw, ah), r.palette_colour(form, "Window"),
             r.Font("", 0, False, False).derived(form), form.findall("widget"), stops, handlers, [])

    text = "\n".join([
        "// Written by ui/win32/generate_design.py from the windows' Designer files: do not edit.",
        "#pragma once",
        "#include <iterator>",
        '#include "WindowDesign.h"',
        "",
        "namespace ladder::win32 {",
        "",
        *w.lines,
        "}  // namespace ladder::win32",
        "",
    ])
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    with open(args.out, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


if __name__ == "__main__":
    try:
        main()
    except Exception as error:  # the reader's DesignError and malformed files alike
        sys.exit(f"generate_design.py: {error}")
