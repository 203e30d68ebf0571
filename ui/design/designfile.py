"""Reads the windows' Designer files (ui/qt/*.ui) into plain data.

The Qt windows are built from these files by uic; every other front end (the
page, the Win32 windows) reads them through this module, so that all of them
show the same components at the same places with the same texts.

API (stable: generators of other front ends depend on it). Python 3.9 or
later, standard library only. Import with ui/ on the module path:

  sys.path.insert(0, "<source>/ui")
  from design.designfile import read_window, read_fonts

  read_window(path) -> Window
      One window's design. Raises DesignError when the file lacks what a
      front end needs (a geometry, a handler of a menu item, ...).

  Window                          (frozen dataclass)
    name            "Form1", "AboutForm": the window's object name
    class_name      "TForm1", "TAboutForm"
    caption         the title bar's text
    screen_position (x, y): the outer top-left corner when first shown
    outer_size      (w, h) with frame, caption and menu bar, or None when
                    the design gives the client size (a fixed-size window)
    client_size     (w, h) of the client area: for a main window the size
                    of its content, through which it scrolls when smaller
    fixed_size      True when the window cannot be resized
    background      (r, g, b) of the client area, or None
    font            Font of the window (its controls' default)
    components      tuple of Component: the client area's direct children,
                    in the file's order (back to front)
    tab_order       tuple of component names, one stop per status group
    handlers        {sender name: handler name}, e.g. {"Button1": "Button1Click"}
    menu_bar        MenuBar or None
    component(name) the Component of that name anywhere in the window
                    (KeyError when none)
    all_components() every Component, each followed by its children

  Component                       (frozen dataclass)
    name            design name: "Label7", "Edit1", "RadioGroup1", "p1win"...
    kind            the designed class: "QLabel", "QLineEdit", "QPushButton",
                    "TResultLabel", "TRadioGroup", "TRadioItem"
    qt_kind         the standard Qt class it refines ("QLabel" for
                    "TResultLabel", "QGroupBox" for "TRadioGroup"), else kind
    geometry        (x, y, w, h) in its parent's client coordinates
    text            caption or field text ("" when none; a group's title)
    font            Font it draws with (its own settings over its parent's)
    colour          (r, g, b) of its text, or None for the system's
                    (as set on it or on a widget it stands in)
    background      (r, g, b) it fills its box with, or None (see-through)
    palette         {role: (r, g, b)} as set on the component itself
    alignment       frozenset of Qt alignment flags, e.g. {"AlignHCenter", "AlignTop"}
    hint            tooltip text or None
    accessible_name or None
    checked         True for the selected item of a status group
    pixmap          resource path of a picture ("" when none)
    role            what code outside the design knows it as (see ROLES), or None
    sheet_row       1..4 for a component of a sheet row, else None
    sheet_field     the RatingSheet field it shows or edits ("RatingText",
                    "Status", "WinText", "LossText", "ProbText"), or the
                    column it heads (role "column heading"), else None
    children        tuple of Component (a status group's items)

  read_fonts(path) -> DesignedFonts
      ui/qt/DesignedFonts.json, which the Qt windows read as well:
    families        the designed families ("MS Sans Serif", "Verdana", "System")
    substitute      the installed face of the same height, weight and slant
                    that draws them where they are missing
    stand_ins       {family: [faces]}: outline faces that stand in for a
                    bitmap family where only outline faces can be drawn
                    (browsers), tried before the substitute

  Font(family, height, bold, italic)   height as designed: negative, the
                                       character height in pixels at 96 dpi
  MenuBar(name, menus)                 menus: tuple of Menu, left to right
  Menu(name, title, items)             items: tuple of MenuItem, top to bottom
  MenuItem(name, text, handler)

  as_json(window) -> str               the same data as JSON, for tools in
                                       other languages (tests in JavaScript);
                                       also: python3 ui/design/designfile.py FILE.ui
  ROLES, SHEET_FIELDS, RESULT_FIELDS   the values role and sheet_field take
  DesignError                          a design a front end cannot draw

Roles and sheet places are dynamic properties in the .ui ("role",
"sheetRow", "sheetField"), read by the Qt windows through QObject::property
as well: the one map from components to what they mean.
"""

from __future__ import annotations

import json
import sys
import xml.etree.ElementTree as ET
from dataclasses import asdict, dataclass, field
from typing import Optional

# What a component can be, for code outside the design.
ROLES = frozenset({
    "title",                # the window's heading
    "column heading",       # heads a column of the sheet
    "row name",             # names a sheet row
    "instructions heading",
    "instruction",
    "product line",         # About: the program's name
    "contact line",
    "freeware note",
    "icon",
})

SHEET_FIELDS = ("RatingText", "Status", "WinText", "LossText", "ProbText")
# The fields the Process command writes: the result boxes.
RESULT_FIELDS = ("WinText", "LossText", "ProbText")


class DesignError(Exception):
    pass


def _fail(message):
    raise DesignError(message)


@dataclass(frozen=True)
class Font:
    family: str
    height: int
    bold: bool
    italic: bool


@dataclass(frozen=True)
class MenuItem:
    name: str
    text: str
    handler: str


@dataclass(frozen=True)
class Menu:
    name: str
    title: str
    items: tuple


@dataclass(frozen=True)
class MenuBar:
    name: str
    menus: tuple


@dataclass(frozen=True)
class Component:
    name: str
    kind: str
    qt_kind: str
    geometry: tuple
    text: str
    font: Font
    colour: Optional[tuple]
    background: Optional[tuple]
    palette: dict = field(hash=False, compare=False)
    alignment: frozenset = frozenset()
    hint: Optional[str] = None
    accessible_name: Optional[str] = None
    checked: bool = False
    pixmap: str = ""
    role: Optional[str] = None
    sheet_row: Optional[int] = None
    sheet_field: Optional[str] = None
    children: tuple = ()


@dataclass(frozen=True)
class Window:
    name: str
    class_name: str
    caption: str
    screen_position: tuple
    outer_size: Optional[tuple]
    client_size: tuple
    fixed_size: bool
    background: Optional[tuple]
    font: Font
    components: tuple
    tab_order: tuple
    handlers: dict = field(hash=False, compare=False)
    menu_bar: Optional[MenuBar] = None

    def component(self, name):
        stack = list(self.components)
        while stack:
            c = stack.pop(0)
            if c.name == name:
                return c
            stack.extend(c.children)
        raise KeyError(name)

    def all_components(self):
        """Every component, each followed by its children."""
        out = []
        for c in self.components:
            out.append(c)
            out.extend(c.children)
        return out


# --- Properties of a <widget> ----------------------------------------------


def _own_property(widget, name):
    for prop in widget.findall("property"):
        if prop.get("name") == name:
            return prop
    return None


def _text(widget, name):
    prop = _own_property(widget, name)
    if prop is None:
        return None
    string = prop.find("string")
    return "" if string is None or string.text is None else string.text


def _number(widget, name):
    prop = _own_property(widget, name)
    return None if prop is None else int(prop.find("number").text)


def _geometry(widget):
    prop = _own_property(widget, "geometry")
    if prop is None:
        _fail(f"{widget.get('name')} has no geometry")
    rect = prop.find("rect")
    return tuple(int(rect.find(k).text) for k in ("x", "y", "width", "height"))


def _size(widget, name):
    prop = _own_property(widget, name)
    if prop is None:
        return None
    size = prop.find("size")
    return int(size.find("width").text), int(size.find("height").text)


def _point(widget, name):
    prop = _own_property(widget, name)
    if prop is None:
        return None
    point = prop.find("point")
    return int(point.find("x").text), int(point.find("y").text)


def _bool(widget, name):
    prop = _own_property(widget, name)
    return prop is not None and prop.find("bool").text == "true"


def _palette(widget):
    """The active colours of the palette roles set on the widget itself."""
    prop = _own_property(widget, "palette")
    colours = {}
    if prop is not None:
        for role in prop.findall("./palette/active/colorrole"):
            c = role.find("./brush/color")
            colours[role.get("role")] = tuple(int(c.find(k).text) for k in ("red", "green", "blue"))
    return colours


def _font(widget, inherited):
    """The font a widget draws with: its own settings over its parent's."""
    family, height, bold, italic = inherited.family, inherited.height, inherited.bold, inherited.italic
    prop = _own_property(widget, "font")
    if prop is not None:
        font = prop.find("font")
        if font.find("family") is not None:
            family = font.find("family").text
        if font.find("bold") is not None:
            bold = font.find("bold").text == "true"
        if font.find("italic") is not None:
            italic = font.find("italic").text == "true"
    designed_height = _number(widget, "fontHeight")
    if designed_height is not None:
        height = designed_height
    return Font(family, height, bold, italic)


def _alignment(widget):
    prop = _own_property(widget, "alignment")
    if prop is None:
        return frozenset()
    return frozenset(flag.split("::")[-1] for flag in prop.find("set").text.split("|"))


# --- Components and windows ------------------------------------------------


def _component(widget, inherited_font, inherited_palette, qt_kinds):
    name, kind = widget.get("name"), widget.get("class")
    font = _font(widget, inherited_font)
    palette = _palette(widget)
    # Colours pass to the widgets within, as fonts do.
    colours = {**inherited_palette, **palette}
    role = _text(widget, "role")
    if role is not None and role not in ROLES:
        _fail(f"{name}: unknown role {role!r}")
    sheet_field = _text(widget, "sheetField")
    if sheet_field is not None and sheet_field not in SHEET_FIELDS:
        _fail(f"{name}: unknown sheet field {sheet_field!r}")
    sheet_row = _number(widget, "sheetRow")
    if sheet_row is not None and not 1 <= sheet_row <= 4:
        _fail(f"{name}: sheet row {sheet_row} is not 1 to 4")
    pixmap = _own_property(widget, "pixmap")
    text = _text(widget, "text")
    if text is None:
        text = _text(widget, "title") or ""
    return Component(
        name=name,
        kind=kind,
        qt_kind=qt_kinds.get(kind, kind),
        geometry=_geometry(widget),
        text=text,
        font=font,
        colour=colours.get("WindowText"),
        background=colours.get("Window") if _bool(widget, "autoFillBackground") else None,
        palette=palette,
        alignment=_alignment(widget),
        hint=_text(widget, "toolTip"),
        accessible_name=_text(widget, "accessibleName"),
        checked=_bool(widget, "checked"),
        pixmap="" if pixmap is None else pixmap.find("pixmap").text,
        role=role,
        sheet_row=sheet_row,
        sheet_field=sheet_field,
        children=tuple(_component(child, font, colours, qt_kinds) for child in widget.findall("widget")),
    )


def _qt_kinds(root):
    """Each custom class and the standard Qt class it refines."""
    extends = {c.find("class").text: c.find("extends").text for c in root.findall("./customwidgets/customwidget")}
    resolved = {}
    for kind in extends:
        base = kind
        while base in extends:
            base = extends[base]
        resolved[kind] = base
    return resolved


def _handlers(root):
    handlers = {}
    for c in root.findall("./connections/connection"):
        slot = c.find("slot").text
        handlers[c.find("sender").text] = slot.split("(")[0]
    return handlers


def _menu_bar(form, handlers):
    bar = form.find("./widget[@class='QMenuBar']")
    if bar is None:
        return None
    actions = {a.get("name"): _text(a, "text") for a in form.findall("./action")}
    widgets = {m.get("name"): m for m in bar.findall("./widget[@class='QMenu']")}
    menus = []
    for added in bar.findall("addaction"):
        menu = widgets[added.get("name")]
        items = []
        for item in menu.findall("addaction"):
            action = item.get("name")
            if action not in handlers:
                _fail(f"menu item {action} has no handler")
            items.append(MenuItem(action, actions[action], handlers[action]))
        menus.append(Menu(menu.get("name"), _text(menu, "title"), tuple(items)))
    return MenuBar(bar.get("name"), tuple(menus))


def _tab_order(root, components):
    # Each status group is one stop: its items stand for the group.
    owner = {}
    for c in components:
        for child in c.children:
            owner[child.name] = c.name
    stops = []
    for stop in root.findall("./tabstops/tabstop"):
        name = owner.get(stop.text, stop.text)
        if not stops or stops[-1] != name:
            stops.append(name)
    return tuple(stops)


def read_window(path):
    root = ET.parse(path).getroot()
    form = root.find("widget")
    qt_kinds = _qt_kinds(root)
    handlers = _handlers(root)
    window_font = _font(form, Font("", 0, False, False))
    palette = _palette(form)
    x, y, w, h = _geometry(form)
    fixed = _size(form, "minimumSize") == (w, h) and _size(form, "maximumSize") == (w, h)

    # A main window's client area scrolls: a scroll area holding the content.
    scroll = form.find("./widget[@class='QScrollArea']")
    if scroll is not None:
        client = scroll.find("./widget[@name='ClientArea']")
        if client is None:
            _fail(f"{path}: no ClientArea")
        client_font = _font(client, window_font)
        client_palette = {**palette, **_palette(scroll), **_palette(client)}
        background = client_palette.get("Window")
        outer_size, client_size = (w, h), _geometry(client)[2:]
    elif form.get("class") == "QMainWindow":
        _fail(f"{path}: a main window's content stands in a QScrollArea")
    else:
        client, client_font, client_palette = form, window_font, palette
        background = palette.get("Window")
        outer_size, client_size = None, (w, h)

    components = tuple(_component(widget, client_font, client_palette, qt_kinds) for widget in client.findall("widget"))
    return Window(
        name=form.get("name"),
        class_name=root.find("class").text,
        caption=_text(form, "windowTitle"),
        screen_position=_point(form, "screenPosition") or (x, y),
        outer_size=outer_size,
        client_size=client_size,
        fixed_size=fixed,
        background=background,
        font=client_font,
        components=components,
        tab_order=_tab_order(root, components),
        handlers=handlers,
        menu_bar=_menu_bar(form, handlers),
    )


# --- The designed fonts ----------------------------------------------------


@dataclass(frozen=True)
class DesignedFonts:
    families: tuple
    substitute: str
    stand_ins: dict = field(hash=False, compare=False)


def read_fonts(path):
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    try:
        families = tuple(data["families"])
        substitute = data["substitute"]
        stand_ins = {family: list(faces) for family, faces in data.get("outlineStandIns", {}).items()}
    except (KeyError, TypeError) as error:
        _fail(f"{path}: {error}")
    for family in stand_ins:
        if family not in families:
            _fail(f"{path}: {family} stands in for no designed family")
    return DesignedFonts(families, substitute, stand_ins)


# --- As JSON ---------------------------------------------------------------


def as_json(window):
    def plain(value):
        if isinstance(value, dict):
            return {k: plain(v) for k, v in value.items()}
        if isinstance(value, (list, tuple)):
            return [plain(v) for v in value]
        if isinstance(value, frozenset):
            return sorted(value)
        return value

    return json.dumps(plain(asdict(window)), ensure_ascii=False, indent=1)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: designfile.py FILE.ui")
    try:
        print(as_json(read_window(sys.argv[1])))
    except DesignError as error:
        sys.exit(f"designfile.py: {error}")
