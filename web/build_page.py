#!/usr/bin/env python3
"""Builds the calculator page from the windows' Designer files.

The desktop windows are built from ui/.../MainWindow.ui and About.ui; the page
takes every position, size, caption, colour, font and hint from the very same
files, so the two cannot drift apart. Output, into one folder:

  index.html    the main window's content, the About window and the error box
  ladder.css    web/ladder.css followed by the rules generated from the designs
  ladder.js     web/ladder.js (the page's script)
  ladder-engine.js  the engine's WebAssembly glue with the module's bytes inside
  mainicon.png  the program's icon

With --bare FILE only the static HTML of the sheet is written (no script, no
About window, no error box): the yardstick the page's start-up is measured by.
"""

import argparse
import base64
import html
import os
import re
import shutil
import struct
import sys
import xml.etree.ElementTree as ET
import zlib

# Row and column of each result box come from its design name (p1win ...).
RESULT_NAME = re.compile(r"^p([1-4])(win|loose|prob)$")

# Windows's own stand-in for the bitmap "MS Sans Serif", which browsers cannot
# draw; tried before the desktop's substitute.
WINDOWS_SUBSTITUTES = {"MS Sans Serif": ["Microsoft Sans Serif"]}

# Labels that head the page and the instructions.
HEADING_LEVEL = {"Label7": 1, "Label21": 2}


class DesignError(Exception):
    pass


def fail(message):
    raise DesignError(message)


# --- Reading the Designer files ------------------------------------------


def own_property(widget, name):
    for prop in widget.findall("property"):
        if prop.get("name") == name:
            return prop
    return None


def text_property(widget, name):
    prop = own_property(widget, name)
    if prop is None:
        return None
    string = prop.find("string")
    return "" if string is None or string.text is None else string.text


def geometry(widget):
    prop = own_property(widget, "geometry")
    if prop is None:
        fail(f"{widget.get('name')} has no geometry")
    rect = prop.find("rect")
    return tuple(int(rect.find(k).text) for k in ("x", "y", "width", "height"))


def point_property(widget, name):
    prop = own_property(widget, name)
    if prop is None:
        return None
    point = prop.find("point")
    return int(point.find("x").text), int(point.find("y").text)


def bool_property(widget, name):
    prop = own_property(widget, name)
    return prop is not None and prop.find("bool").text == "true"


def palette_colour(widget, role):
    """The active colour of a palette role set on the widget itself."""
    prop = own_property(widget, "palette")
    if prop is None:
        return None
    for colourrole in prop.findall("./palette/active/colorrole"):
        if colourrole.get("role") == role:
            c = colourrole.find("./brush/color")
            return tuple(int(c.find(k).text) for k in ("red", "green", "blue"))
    return None


class Font:
    def __init__(self, family, height, bold, italic):
        self.family, self.height, self.bold, self.italic = family, height, bold, italic

    def derived(self, widget):
        """The font a widget draws with: its own settings over its parent's."""
        family, bold, italic, height = self.family, self.bold, self.italic, self.height
        prop = own_property(widget, "font")
        if prop is not None:
            font = prop.find("font")
            if font.find("family") is not None:
                family = font.find("family").text
            if font.find("bold") is not None:
                bold = font.find("bold").text == "true"
            if font.find("italic") is not None:
                italic = font.find("italic").text == "true"
        size = own_property(widget, "fontHeight")
        if size is not None:
            height = int(size.find("number").text)
        return Font(family, height, bold, italic)


def font_substitutes(designed_fonts_source):
    """The designed families and the face the desktop draws them with."""
    with open(designed_fonts_source, encoding="utf-8") as f:
        source = f.read()
    families = re.search(r"for \(const char\* designed : \{([^}]*)\}\)", source)
    substitute = re.search(r"insertSubstitution\([^;]*QStringLiteral\(\"([^\"]+)\"\)\)", source)
    if not families or not substitute:
        fail(f"cannot find the font substitution in {designed_fonts_source}")
    return {name: substitute.group(1) for name in re.findall(r"\"([^\"]+)\"", families.group(1))}


# --- Writing CSS -----------------------------------------------------------


def css_colour(rgb):
    return "#%02x%02x%02x" % rgb


def css_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


class Styles:
    def __init__(self, substitutes):
        self.substitutes = substitutes
        self.rules = []

    def family_list(self, family):
        names = [family] + WINDOWS_SUBSTITUTES.get(family, [])
        if family in self.substitutes:
            names.append(self.substitutes[family])
        return ", ".join(css_string(n) for n in names) + ", sans-serif"

    def font(self, font):
        # A design's font height is the character height in pixels at 96
        # pixels per inch, stored negative: the em size, as CSS measures it.
        if font.height >= 0:
            fail(f"font height {font.height} is not a character height")
        weight = "bold" if font.bold else "normal"
        style = "italic" if font.italic else "normal"
        return f"font: {style} {weight} {-font.height}px {self.family_list(font.family)}"

    def box(self, selector, rect, *declarations):
        x, y, w, h = rect
        body = [f"left: {x}px", f"top: {y}px", f"width: {w}px", f"height: {h}px"]
        body += [d for d in declarations if d]
        self.rules.append(f"{selector} {{ " + "; ".join(body) + "; }")

    def rule(self, selector, *declarations):
        self.rules.append(f"{selector} {{ " + "; ".join(d for d in declarations if d) + "; }")

    def text(self):
        return "\n".join(self.rules) + "\n"


# --- Writing HTML ----------------------------------------------------------


def attr(name, value):
    return f' {name}="{html.escape(value, quote=True)}"'


def esc(text):
    return html.escape(text, quote=False)


# Custom widgets that only refine a standard one (a result label, a radio
# item) are drawn on the page as that standard widget.
PAGE_KINDS = {"TRadioGroup"}


def read_design(path):
    root = ET.parse(path).getroot()
    extends = {c.find("class").text: c.find("extends").text for c in root.findall("./customwidgets/customwidget")}
    for widget in root.iter("widget"):
        kind = widget.get("class")
        while kind in extends and kind not in PAGE_KINDS:
            kind = extends[kind]
        widget.set("class", kind)
    return root


class Window:
    """What every window's design gives: its form, caption and place on screen."""

    def __init__(self, path, styles, form_name):
        self.root = read_design(path)
        self.styles = styles
        self.form = self.root.find("widget")
        if self.form.get("name") != form_name:
            fail(f"{path}: the window is not {form_name}")
        self.caption = text_property(self.form, "windowTitle")
        self.screen_position = point_property(self.form, "screenPosition")


class MainWindow(Window):
    """The main window's content: menu bar and client area."""

    def __init__(self, path, styles):
        super().__init__(path, styles, "Form1")
        self.outer_size = geometry(self.form)[2:]
        self.handlers = self.read_connections()
        self.client = self.form.find(".//widget[@name='ClientArea']")
        if self.client is None:
            fail(f"{path}: no ClientArea")
        self.client_font = Font("", 0, False, False).derived(self.client)
        self.focus_order = []

    def read_connections(self):
        handlers = {}
        for c in self.root.findall("./connections/connection"):
            slot = c.find("slot").text
            handlers[c.find("sender").text] = slot[: slot.index("(")]
        return handlers

    def tab_stops(self):
        names = [t.text for t in self.root.findall("./tabstops/tabstop")]
        # Each status group's items form one stop.
        stops = []
        for name in names:
            group = re.sub(r"Item\d+$", "", name)
            if not stops or stops[-1] != group:
                stops.append(group)
        return stops

    def menu_bar(self):
        bar = self.form.find("./widget[@class='QMenuBar']")
        actions = {a.get("name"): text_property(a, "text") for a in self.form.findall("./action")}
        menus = {m.get("name"): m for m in bar.findall("./widget[@class='QMenu']")}
        out = ["<nav>", f'<ul id="{bar.get("name")}" class="menubar" role="menubar" aria-label="Menu">']
        for index, added in enumerate(bar.findall("addaction")):
            menu = menus[added.get("name")]
            name = menu.get("name")
            out.append(
                f'<li role="none"><button type="button" id="{name}" role="menuitem" aria-haspopup="menu"'
                f' aria-expanded="false" aria-controls="{name}Menu" tabindex="{0 if index == 0 else -1}">'
                f"{esc(text_property(menu, 'title'))}</button>"
            )
            out.append(f'<ul id="{name}Menu" class="menu" role="menu"' + attr("aria-labelledby", name) + " hidden>")
            for item in menu.findall("addaction"):
                action = item.get("name")
                handler = self.handlers.get(action)
                if handler is None:
                    fail(f"menu item {action} has no handler")
                out.append(
                    f'<li role="none"><button type="button" id="{action}" role="menuitem" tabindex="-1"'
                    f'{attr("data-handler", handler)}>{esc(actions[action])}</button></li>'
                )
            out.append("</ul></li>")
        out += ["</ul>", "</nav>"]
        return "\n".join(out)

    def client_html(self, bare=False):
        s = self.styles
        out = []
        for widget in self.client.findall("widget"):
            name, kind = widget.get("name"), widget.get("class")
            rect = geometry(widget)
            font = self.client_font.derived(widget)
            colour = palette_colour(widget, "WindowText")
            background = palette_colour(widget, "Window") if bool_property(widget, "autoFillBackground") else None
            declarations = [
                s.font(font),
                f"color: {css_colour(colour)}" if colour else None,
                f"background: {css_colour(background)}" if background else None,
            ]
            text = text_property(widget, "text")
            label = text_property(widget, "accessibleName")
            hint = text_property(widget, "toolTip")
            if kind == "QLabel":
                result = RESULT_NAME.match(name)
                if result:
                    alignment = own_property(widget, "alignment").find("set").text
                    if "AlignHCenter" not in alignment:
                        fail(f"{name}: result boxes are centred")
                    if not label:
                        fail(f"{name}: a result box needs its accessible name")
                    out.append(
                        f'<output id="{name}" class="result" aria-live="off"{attr("aria-label", label)}>'
                        f"{esc(text)}</output>"
                    )
                elif name in HEADING_LEVEL:
                    level = HEADING_LEVEL[name]
                    out.append(f'<h{level} id="{name}" class="label">{esc(text)}</h{level}>')
                else:
                    out.append(f'<p id="{name}" class="label">{esc(text)}</p>')
                s.box(f"#{name}", rect, *declarations)
            elif kind == "QLineEdit":
                if not label:
                    fail(f"{name}: a rating field needs its accessible name")
                out.append(
                    f'<input type="text" id="{name}" class="field"{attr("value", text or "")}'
                    f'{attr("aria-label", label)} autocomplete="off" autocapitalize="off" spellcheck="false">'
                )
                s.box(f"#{name}", rect, *declarations)
                self.focus_order.append(name)
            elif kind == "TRadioGroup":
                out.append(self.radio_group(widget, name, rect, font, declarations, label, hint))
                self.focus_order.append(name)
            elif kind == "QPushButton":
                handler = self.handlers.get(name)
                if handler is None:
                    fail(f"{name} has no handler")
                out.append(
                    f'<button type="button" id="{name}" class="button"{attr("data-handler", handler)}>'
                    f"{esc(text)}</button>"
                )
                s.box(f"#{name}", rect, *declarations)
                self.focus_order.append(name)
            else:
                fail(f"{name}: no page counterpart for {kind}")
        if self.focus_order != self.tab_stops():
            fail(f"the page's focus order {self.focus_order} is not the design's tab order {self.tab_stops()}")
        x, y, w, h = geometry(self.client)
        s.rule("#ClientArea", f"width: {w}px", f"height: {h}px")
        return "\n".join(out)

    def radio_group(self, group, name, rect, font, declarations, label, hint):
        if not label:
            fail(f"{name}: a status group needs its accessible name")
        s = self.styles
        # The frame's top sits half a text line down (text height 13 at the
        # design resolution for an 11-pixel font).
        s.box(f"#{name}", rect, *declarations, f"--frame-top: {(-font.height * 13 // 11) // 2 - 1}px")
        out = [f'<fieldset id="{name}" class="radiogroup"{attr("title", hint) if hint else ""}>']
        out.append(f'<legend class="offscreen">{esc(label)}</legend>')
        for index, item in enumerate(group.findall("widget[@class='QRadioButton']")):
            item_name = item.get("name")
            checked = " checked" if bool_property(item, "checked") else ""
            out.append(
                f'<label id="{item_name}" class="radioitem"><input type="radio"{attr("name", name)}'
                f' value="{index}"{checked}><span>{esc(text_property(item, "text"))}</span></label>'
            )
            s.box(f"#{item_name}", geometry(item))
        out.append("</fieldset>")
        return "\n".join(out)


class AboutWindow(Window):
    def __init__(self, path, styles, icon_name):
        super().__init__(path, styles, "AboutForm")
        self.font = Font("", 0, False, False).derived(self.form)
        self.icon_name = icon_name
        self.handlers = {c.find("sender").text: c.find("slot").text.split("(")[0]
                         for c in self.root.findall("./connections/connection")}

    def html(self, place):
        s = self.styles
        _, _, w, h = geometry(self.form)
        background = palette_colour(self.form, "Window")
        s.rule("#AboutForm .client", f"width: {w}px", f"height: {h}px",
               f"background: {css_colour(background)}" if background else None, s.font(self.font))
        s.rule("#AboutForm", f"left: {place[0]}px", f"top: {place[1]}px")
        out = [
            '<dialog id="AboutForm" class="window" aria-labelledby="AboutFormCaption">',
            '<div class="caption"><img src="' + self.icon_name + '" alt="" width="16" height="16">'
            f'<span id="AboutFormCaption">{esc(self.caption)}</span>'
            '<button type="button" class="close" tabindex="-1" aria-label="Fechar" data-handler="Button1Click">'
            "</button></div>",
            '<div class="client">',
        ]
        for widget in self.form.findall("widget"):
            name, kind = widget.get("name"), widget.get("class")
            rect = geometry(widget)
            wid = f"About{name}"
            if kind == "QLabel" and own_property(widget, "pixmap") is not None:
                # The icon at its own size, at the box's top-left corner.
                out.append(f'<img id="{wid}" class="picture" src="{self.icon_name}" alt="" width="32" height="32">')
                s.box(f"#{wid}", (rect[0], rect[1], 32, 32))
            elif kind == "QLabel":
                font = self.font.derived(widget)
                colour = palette_colour(widget, "WindowText")
                out.append(f'<p id="{wid}" class="label">{esc(text_property(widget, "text"))}</p>')
                s.box(f"#{wid}", rect, s.font(font), f"color: {css_colour(colour)}" if colour else None)
            elif kind == "QPushButton":
                handler = self.handlers.get(name)
                out.append(
                    f'<button type="button" id="{wid}" class="button"{attr("data-handler", handler)}>'
                    f"{esc(text_property(widget, 'text'))}</button>"
                )
                s.box(f"#{wid}", rect, s.font(self.font))
            else:
                fail(f"{name}: no page counterpart for {kind}")
        out += ["</div>", "</dialog>"]
        return "\n".join(out)


ERROR_BOX = """<dialog id="ErrorBox" class="window" aria-labelledby="ErrorBoxCaption" aria-describedby="ErrorBoxText">
<div class="caption"><span id="ErrorBoxCaption">{title}</span></div>
<div class="message"><span class="stop" aria-hidden="true"></span><p id="ErrorBoxText"></p>
<button type="button" id="ErrorBoxOk" class="button">OK</button></div>
</dialog>"""

ENDED = """<section id="Ended" hidden tabindex="-1" aria-labelledby="EndedText">
<p id="EndedText">{title} terminou. Recarregue a página para usá-lo de novo.</p>
</section>"""

# Only the page's own files; WebAssembly compiles from bytes the page's own
# script holds ('wasm-unsafe-eval'), so nothing is ever fetched after load.
CSP = ("default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; img-src 'self'; "
       "base-uri 'none'; form-action 'none'")


def page(main, about, styles, icon_name, application_title, bare):
    menu = main.menu_bar()
    client = main.client_html()
    head = [
        "<!DOCTYPE html>",
        '<html lang="pt">',
        "<head>",
        '<meta charset="utf-8">',
        f'<meta http-equiv="Content-Security-Policy" content="{CSP}">',
        '<meta name="referrer" content="no-referrer">',
        '<meta name="viewport" content="width=device-width, initial-scale=1">',
        f'<meta name="application-name"{attr("content", application_title)}>',
        f"<title>{esc(main.caption)}</title>",
        f'<link rel="icon" href="{icon_name}" type="image/png">',
        '<link rel="stylesheet" href="ladder.css">',
    ]
    if not bare:
        head += ['<script src="ladder-engine.js" defer></script>', '<script src="ladder.js" defer></script>']
    body = [
        "</head>",
        "<body>",
        '<div id="Form1" class="form">',
        menu,
        '<main id="ClientArea" class="client">',
        client,
        "</main>",
        "</div>",
    ]
    if not bare:
        # The About window first shows where the designs place it against the
        # main window; the page's top-left corner stands for the main window's.
        place = (about.screen_position[0] - main.screen_position[0],
                 about.screen_position[1] - main.screen_position[1])
        body += [
            about.html(place),
            ERROR_BOX.format(title=esc(application_title)),
            '<div id="Announcer" class="offscreen" role="status" aria-live="polite"></div>',
            ENDED.format(title=esc(application_title)),
        ]
    body += ["</body>", "</html>", ""]
    return "\n".join(head + body)


# --- The icon --------------------------------------------------------------


def read_xpm(path):
    with open(path, encoding="ascii") as f:
        strings = re.findall(r'"((?:[^"\\]|\\.)*)"', f.read())
    width, height, ncolours, cpp = map(int, strings[0].split()[:4])
    colours = {}
    for line in strings[1 : 1 + ncolours]:
        key, fields = line[:cpp], line[cpp:].split()
        value = fields[fields.index("c") + 1]
        colours[key] = None if value.lower() == "none" else tuple(int(value[i : i + 2], 16) for i in (1, 3, 5))
    rows = strings[1 + ncolours : 1 + ncolours + height]
    return width, height, [[colours[r[i * cpp : (i + 1) * cpp]] for i in range(width)] for r in rows]


def png_bytes(width, height, pixels):
    raw = b"".join(
        b"\0" + b"".join(bytes((*p, 255)) if p else b"\0\0\0\0" for p in row) for row in pixels
    )

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


# --- Main ------------------------------------------------------------------


def write(path, data):
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(path, mode, **({} if mode == "wb" else {"encoding": "utf-8", "newline": "\n"})) as f:
        f.write(data)


def engine_script(glue_path, wasm_path):
    """The glue and the module's bytes in one classic script: no fetch, so the
    page also runs from a folder (file://), where browsers refuse fetches."""
    with open(glue_path, encoding="utf-8") as f:
        glue = f.read()
    with open(wasm_path, "rb") as f:
        wasm = base64.b64encode(f.read()).decode("ascii")
    return glue.rstrip() + f'\nvar ladderEngineWasm = "{wasm}";\n'


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--main-ui", required=True)
    parser.add_argument("--about-ui", required=True)
    parser.add_argument("--fonts", required=True, help="the desktop's font substitution source")
    parser.add_argument("--icon", required=True, help="the program's icon (XPM)")
    parser.add_argument("--stylesheet", required=True, help="the page's hand-written styles")
    parser.add_argument("--script", help="the page's script")
    parser.add_argument("--engine-glue", help="the engine's JavaScript glue")
    parser.add_argument("--engine-wasm", help="the engine's WebAssembly module")
    parser.add_argument("--title", default="Vantrel's Ladder System", help="the application title")
    parser.add_argument("--out", help="output folder")
    parser.add_argument("--bare", help="write only the static sheet to this HTML file")
    args = parser.parse_args()

    styles = Styles(font_substitutes(args.fonts))
    icon_name = "mainicon.png"
    main_window = MainWindow(args.main_ui, styles)
    about = AboutWindow(args.about_ui, styles, icon_name)
    with open(args.stylesheet, encoding="utf-8") as f:
        stylesheet = f.read()

    if args.bare:
        out = os.path.dirname(os.path.abspath(args.bare))
        os.makedirs(out, exist_ok=True)
        write(args.bare, page(main_window, about, styles, icon_name, args.title, bare=True))
    else:
        if not (args.out and args.script and args.engine_glue and args.engine_wasm):
            parser.error("--out, --script, --engine-glue and --engine-wasm are needed for the page")
        out = args.out
        os.makedirs(out, exist_ok=True)
        write(os.path.join(out, "index.html"), page(main_window, about, styles, icon_name, args.title, bare=False))
        shutil.copyfile(args.script, os.path.join(out, "ladder.js"))
        write(os.path.join(out, "ladder-engine.js"), engine_script(args.engine_glue, args.engine_wasm))
    write(os.path.join(out, "ladder.css"),
          stylesheet.rstrip() + "\n\n/* Generated from the window designs. */\n" + styles.text())
    write(os.path.join(out, icon_name), png_bytes(*read_xpm(args.icon)))


if __name__ == "__main__":
    try:
        main()
    except DesignError as error:
        sys.exit(f"build_page.py: {error}")
