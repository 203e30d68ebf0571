#!/usr/bin/env python3
"""Builds the calculator page from the windows' Designer files.

The desktop windows are built from ui/qt/MainWindow.ui and About.ui; the
page takes every position, size, caption, colour, font and hint from the very
same files, read by ui/design/designfile.py, so the two cannot drift apart.
This file writes the page's HTML and CSS from what that reader returns.
Output, into one folder:

  index.html    the main window's content, the About window and the error box
  ladder.css    web/ladder.css followed by the rules generated from the designs
  ladder.js     web/ladder.js (the page's script)
  season-worker.js  web/season-worker.js (the season's replay off the page's thread)
  ladder-engine.js  the calculator's WebAssembly glue with the module's bytes inside
  season-engine.js  the season's, loaded by "Temporada" only
  mainicon.png  the program's icon (ui/design/mainicon.py)

With --bare FILE only the static HTML of the sheet is written (no script, no
About window, no error box): the yardstick the page's start-up is measured by.
"""

import argparse
import base64
import html
import os
import shutil
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "ui"))
from design.designfile import RESULT_FIELDS, DesignError, read_fonts, read_window  # noqa: E402
from design.mainicon import rendition  # noqa: E402

# Labels that head the page and the instructions.
HEADING_LEVEL = {"title": 1, "instructions heading": 2}

# The main window's texts are Portuguese but for these, which are English
# (as are the status groups' hint, the About window and the error box).
ENGLISH_ROLES = {"title", "instructions heading"}

# Classes by role, for the one-column layout.
ROLE_CLASS = {"column heading": "heading", "row name": "name", "instruction": "instruction"}

# Stands in ladder.css for the window's width, below which the page is laid
# out in one column.
WINDOW_WIDTH_MARK = "@WINDOW_WIDTH@"


def fail(message):
    raise DesignError(message)


# --- Writing CSS -----------------------------------------------------------


def css_colour(rgb):
    return "#%02x%02x%02x" % rgb


def css_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


class Styles:
    def __init__(self, fonts):
        self.fonts = fonts
        self.rules = []

    def family_list(self, family):
        names = [family] + self.fonts.stand_ins.get(family, [])
        if family in self.fonts.families:
            names.append(self.fonts.substitute)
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


def sheet_place(component):
    """The sheet row and field a component stands for, as data attributes:
    the copied text is put together by them, and the touch layout places
    each player's components by them."""
    out = ""
    if component.sheet_row is not None:
        out += attr("data-row", str(component.sheet_row))
    if component.sheet_field is not None:
        out += attr("data-field", component.sheet_field)
    return out


class MainWindow:
    """The main window's content: menu bar and client area."""

    def __init__(self, path, styles):
        self.design = read_window(path)
        if self.design.name != "Form1":
            fail(f"{path}: the window is not Form1")
        self.styles = styles
        self.caption = self.design.caption
        self.screen_position = self.design.screen_position
        self.focus_order = []

    def menu_bar(self):
        bar = self.design.menu_bar
        out = ["<nav>", f'<ul id="{bar.name}" class="menubar" role="menubar" aria-label="Menu">']
        for index, menu in enumerate(bar.menus):
            name = menu.name
            out.append(
                f'<li role="none"><button type="button" id="{name}" role="menuitem" aria-haspopup="menu"'
                f' aria-expanded="false" aria-controls="{name}Menu" tabindex="{0 if index == 0 else -1}">'
                f"{esc(menu.title)}</button>"
            )
            out.append(f'<ul id="{name}Menu" class="menu" role="menu"' + attr("aria-labelledby", name) + " hidden>")
            for item in menu.items:
                out.append(
                    f'<li role="none"><button type="button" id="{item.name}" role="menuitem" tabindex="-1"'
                    f'{attr("data-handler", item.handler)}>{esc(item.text)}</button></li>'
                )
            out.append("</ul></li>")
        out += ["</ul>", "</nav>"]
        return "\n".join(out)

    def column_headings(self):
        """The caption heading each sheet column: {sheet field: text}."""
        return {c.sheet_field: c.text for c in self.design.components if c.role == "column heading"}

    def client_html(self, bare=False):
        s = self.styles
        out = []
        headings = self.column_headings()
        for c in self.design.components:
            name, kind, rect = c.name, c.qt_kind, c.geometry
            declarations = [
                s.font(c.font),
                f"color: {css_colour(c.colour)}" if c.colour else None,
                f"background: {css_colour(c.background)}" if c.background else None,
            ]
            text, label, hint = c.text, c.accessible_name, c.hint
            if c.kind == "TRadioGroup":
                out.append(self.radio_group(c, declarations))
                self.focus_order.append(name)
            elif kind == "QLabel":
                if c.sheet_row is not None and c.sheet_field in RESULT_FIELDS:
                    if "AlignHCenter" not in c.alignment:
                        fail(f"{name}: result boxes are centred")
                    if not label:
                        fail(f"{name}: a result box needs its accessible name")
                    if c.sheet_field not in headings:
                        fail(f"{name}: no column heading for {c.sheet_field}")
                    # The column's heading, written over the box where the
                    # heading line cannot stand over the column.
                    out.append(
                        f'<output id="{name}" class="result" aria-live="off"{attr("aria-label", label)}'
                        f'{attr("data-heading", headings[c.sheet_field])}{sheet_place(c)}>{esc(text)}</output>'
                    )
                else:
                    classes = " ".join(["label"] + ([ROLE_CLASS[c.role]] if c.role in ROLE_CLASS else []))
                    lang = ' lang="en"' if c.role in ENGLISH_ROLES else ""
                    tag = f"h{HEADING_LEVEL[c.role]}" if c.role in HEADING_LEVEL else "p"
                    out.append(f'<{tag} id="{name}" class="{classes}"{lang}{sheet_place(c)}>{esc(text)}</{tag}>')
                s.box(f"#{name}", rect, *declarations)
            elif kind == "QLineEdit":
                if not label:
                    fail(f"{name}: a rating field needs its accessible name")
                out.append(
                    f'<input type="text" id="{name}" class="field"{attr("value", text or "")}{sheet_place(c)}'
                    f'{attr("aria-label", label)} autocomplete="off" autocapitalize="off" spellcheck="false"'
                    # A keyboard with digits first; any character may still be typed.
                    f' inputmode="{RATING_INPUT_MODE}" enterkeyhint="next">'
                )
                s.box(f"#{name}", rect, *declarations)
                self.focus_order.append(name)
            elif kind == "QPushButton":
                handler = self.design.handlers.get(name)
                if handler is None:
                    fail(f"{name} has no handler")
                out.append(
                    f'<button type="button" id="{name}" class="button"{attr("data-handler", handler)}>'
                    f"{esc(text)}</button>"
                )
                s.box(f"#{name}", rect, *declarations)
                self.focus_order.append(name)
            else:
                fail(f"{name}: no page counterpart for {c.kind}")
        if self.focus_order != list(self.design.tab_order):
            fail(f"the page's focus order {self.focus_order} is not the design's tab order {list(self.design.tab_order)}")
        w, h = self.design.client_size
        s.rule("#ClientArea", f"width: {w}px", f"height: {h}px")
        # The window's background and size: the page is the window.
        if self.design.background:
            s.rule("html, body", f"background: {css_colour(self.design.background)}")
        w, h = self.design.outer_size
        s.rule("body", f"min-width: {w}px", f"min-height: {h}px")
        return "\n".join(out)

    def radio_group(self, group, declarations):
        name, label, hint = group.name, group.accessible_name, group.hint
        if not label:
            fail(f"{name}: a status group needs its accessible name")
        s = self.styles
        # The frame's top sits half a text line down (text height 13 at the
        # design resolution for an 11-pixel font).
        s.box(f"#{name}", group.geometry, *declarations, f"--frame-top: {(-group.font.height * 13 // 11) // 2 - 1}px")
        described = attr("aria-describedby", f"{name}Hint") if hint else ""
        out = [f'<fieldset id="{name}" class="radiogroup"{attr("title", hint) if hint else ""}{described}'
               f'{sheet_place(group)}>']
        out.append(f'<legend class="offscreen">{esc(label)}</legend>')
        for index, item in enumerate(i for i in group.children if i.qt_kind == "QRadioButton"):
            checked = " checked" if item.checked else ""
            out.append(
                f'<label id="{item.name}" class="radioitem"><input type="radio"{attr("name", name)}'
                f' value="{index}"{checked}><span>{esc(item.text)}</span></label>'
            )
            s.box(f"#{item.name}", item.geometry)
        if hint:
            # The hint as text, shown under the group where nothing can hover.
            out.append(f'<p id="{name}Hint" class="hint" lang="en">{esc(hint)}</p>')
        out.append("</fieldset>")
        return "\n".join(out)


class AboutWindow:
    def __init__(self, path, styles, icon_name):
        self.design = read_window(path)
        if self.design.name != "AboutForm":
            fail(f"{path}: the window is not AboutForm")
        self.styles = styles
        self.caption = self.design.caption
        self.screen_position = self.design.screen_position
        self.icon_name = icon_name

    def html(self, place):
        s = self.styles
        design = self.design
        w, h = design.client_size
        background = design.background
        s.rule("#AboutForm .client", f"width: {w}px", f"height: {h}px",
               f"background: {css_colour(background)}" if background else None, s.font(design.font))
        s.rule("#AboutForm", f"left: {place[0]}px", f"top: {place[1]}px")
        out = [
            '<dialog id="AboutForm" class="window" lang="en" aria-labelledby="AboutFormCaption">',
            '<div class="caption"><img src="' + self.icon_name + '" alt="" width="16" height="16">'
            f'<span id="AboutFormCaption">{esc(self.caption)}</span>'
            '<button type="button" class="close" tabindex="-1" lang="pt" aria-label="Fechar"'
            ' data-handler="Button1Click">'
            "</button></div>",
            '<div class="client">',
        ]
        # Top to bottom, where the window is laid out in the flow.
        rank = {c.name: i for i, c in enumerate(sorted(design.components, key=lambda c: c.geometry[1::-1]))}
        for c in design.components:
            rect = c.geometry
            wid = f"About{c.name}"
            order = f"order: {rank[c.name]}"
            if c.qt_kind == "QLabel" and c.pixmap:
                # The icon at its own size, at the box's top-left corner.
                out.append(f'<img id="{wid}" class="picture" src="{self.icon_name}" alt="" width="32" height="32">')
                s.box(f"#{wid}", (rect[0], rect[1], 32, 32), order)
            elif c.qt_kind == "QLabel":
                classes = " ".join(["label"] + (["contact"] if c.role == "contact line" else []))
                out.append(f'<p id="{wid}" class="{classes}">{esc(c.text)}</p>')
                s.box(f"#{wid}", rect, s.font(c.font), f"color: {css_colour(c.colour)}" if c.colour else None, order)
            elif c.qt_kind == "QPushButton":
                handler = design.handlers.get(c.name)
                out.append(
                    f'<button type="button" id="{wid}" class="button"{attr("data-handler", handler)}>'
                    f"{esc(c.text)}</button>"
                )
                s.box(f"#{wid}", rect, s.font(design.font), order)
            else:
                fail(f"{c.name}: no page counterpart for {c.kind}")
        out += ["</div>", "</dialog>"]
        return "\n".join(out)


ERROR_BOX = """<dialog id="ErrorBox" class="window" lang="en" aria-labelledby="ErrorBoxCaption" aria-describedby="ErrorBoxText">
<div class="caption"><span id="ErrorBoxCaption">{title}</span></div>
<div class="message"><span class="stop" aria-hidden="true"></span><p id="ErrorBoxText"></p>
<button type="button" id="ErrorBoxOk" class="button">OK</button></div>
</dialog>"""

# Shown when the service worker has taken a new version of the site: the
# page goes on as it is; "Recarregar" (or the next start) brings the new one.
UPDATE_NOTICE = """<aside id="UpdateNotice" class="update" aria-labelledby="UpdateNoticeText" hidden>
<p id="UpdateNoticeText">Nova versão disponível.</p>
<button type="button" id="UpdateReload" class="button">Recarregar</button>
</aside>"""

# "Temporada": a season file replayed in the page, beside the calculator.
# The link stands at the right of the menu bar's strip; it comes after the
# sheet in the focus order, which keeps the window's own from the menu bar on.
VIEW_LINK = """<nav aria-label="Vistas"><a id="ViewLink" class="viewlink" href="#temporada">Temporada</a></nav>"""

SEASON_VIEW = """<main id="SeasonView" class="season" aria-labelledby="SeasonHeading" hidden>
<h1 id="SeasonHeading">Temporada</h1>
<p id="SeasonHelp">Abra ou solte aqui um arquivo com os jogos da temporada, em JSON Lines ou CSV \
(as colunas game, player1 a player4, winner e disconnected). A classificação é calculada nesta página: \
o arquivo não é enviado a lugar nenhum.</p>
<div id="SeasonDrop" class="drop">
<input type="file" id="SeasonFile" accept=".jsonl,.json,.csv,.txt,.tsv,application/json,text/csv,text/plain" hidden>
<button type="button" id="SeasonOpen" class="button">Abrir arquivo</button>
<button type="button" id="SeasonSave" class="button" disabled>Salvar classificação (CSV)</button>
<p id="SeasonState" role="status"></p>
</div>
<p id="SeasonRefusal" class="refusal" role="alert" lang="en" hidden></p>
<div id="SeasonTableBox" class="tablebox" role="region" aria-labelledby="SeasonCaption" tabindex="0" hidden>
<table id="SeasonTable">
<caption id="SeasonCaption">Classificação</caption>
<thead><tr><th scope="col">Posição</th><th scope="col">Jogador</th><th scope="col">Rating</th>\
<th scope="col">Variação</th><th scope="col">Jogos</th><th scope="col">Vitórias</th><th scope="col">Derrotas</th>\
<th scope="col">Desconexões</th><th scope="col">Status</th></tr></thead>
<tbody></tbody>
</table>
</div>
<figure id="SeasonChart" class="chart" hidden>
<figcaption id="SeasonChartCaption">Rating de cada jogador após cada jogo (os dez primeiros da classificação)</figcaption>
</figure>
</main>"""

ENDED = """<section id="Ended" hidden tabindex="-1" aria-labelledby="EndedText">
<p id="EndedText">{title} terminou. Recarregue a página para usá-lo de novo.</p>
</section>"""

# Only the page's own files; WebAssembly compiles from bytes the page's own
# script holds ('wasm-unsafe-eval'), so nothing is ever fetched after load.
# The manifest and the service worker make it installable and usable offline.
CSP = ("default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; img-src 'self'; "
       "font-src 'self'; manifest-src 'self'; worker-src 'self'; base-uri 'none'; form-action 'none'")

# Digits first on a phone's keyboard. A rating may also hold a sign, "$" and
# hexadecimal digits; the field takes them all, typed or pasted.
RATING_INPUT_MODE = "numeric"

# The installed app's description, written beside the page (build_site.py).
MANIFEST = "manifest.webmanifest"


def desktop_entry_comment(path, locale="pt_BR"):
    """The desktop entry's one-line description, in the page's language."""
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith(f"Comment[{locale}]="):
                return line.split("=", 1)[1].strip()
    fail(f"{path} has no Comment[{locale}]")


def page(main, about, styles, icon_name, application_title, bare, description=None):
    menu = main.menu_bar()
    client = main.client_html()
    head = [
        "<!DOCTYPE html>",
        '<html lang="pt">',
        "<head>",
        '<meta charset="utf-8">',
        f'<meta http-equiv="Content-Security-Policy" content="{CSP}">',
        '<meta name="referrer" content="no-referrer">',
        # A phone's on-screen keyboard makes the view shorter, as the test of
        # the floating "Processar" does, rather than covering its bottom.
        '<meta name="viewport" content="width=device-width, initial-scale=1, interactive-widget=resizes-content">',
        f'<meta name="application-name"{attr("content", application_title)}>',
        *([f'<meta name="description"{attr("content", description)}>'] if description else []),
        f"<title>{esc(main.caption)}</title>",
        f'<link rel="icon" href="{icon_name}" type="image/png">',
        '<link rel="stylesheet" href="ladder.css">',
    ]
    if not bare:
        background = css_colour(main.design.background or (0, 0, 0))
        head += [f'<link rel="manifest" href="{MANIFEST}">',
                 f'<meta name="theme-color" content="{background}">',
                 '<link rel="apple-touch-icon" href="icon-192.png">']
    if not bare:
        # The engine's script as soon as it arrives: its module compiles while
        # the page is parsed and laid out.
        head += ['<script src="ladder-engine.js" async></script>', '<script src="ladder.js" defer></script>']
    body = [
        "</head>",
        "<body>",
        '<div id="Form1" class="form">',
        menu,
        *([] if bare else [UPDATE_NOTICE]),
        '<main id="ClientArea" class="client">',
        client,
        "</main>",
        *([] if bare else [SEASON_VIEW, VIEW_LINK]),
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


# --- Main ------------------------------------------------------------------


def write(path, data):
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(path, mode, **({} if mode == "wb" else {"encoding": "utf-8", "newline": "\n"})) as f:
        f.write(data)


def engine_script(glue_path, wasm_path, factory, started):
    """The glue and the module's bytes in one classic script: no fetch, so the
    page also runs from a folder (file://), where browsers refuse fetches. The
    script starts the module at once (the factory named `factory`, given the
    bytes) and leaves the promise of it in the global `started`, for the page
    or a worker to await."""
    with open(glue_path, encoding="utf-8") as f:
        glue = f.read()
    with open(wasm_path, "rb") as f:
        wasm = base64.b64encode(f.read()).decode("ascii")
    return glue.rstrip() + (
        f'\nvar {started} = (function (text) {{\n'
        '  var bytes = typeof Uint8Array.fromBase64 === "function" ? Uint8Array.fromBase64(text) : null;\n'
        '  if (!bytes) {\n'
        '    var binary = atob(text);\n'
        '    bytes = new Uint8Array(binary.length);\n'
        '    for (var i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);\n'
        '  }\n'
        f'  return {factory}({{ wasmBinary: bytes }});\n'
        f'}})("{wasm}");\n')


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--main-ui", required=True)
    parser.add_argument("--about-ui", required=True)
    parser.add_argument("--fonts", required=True, help="the designed fonts and their substitutes (JSON)")
    parser.add_argument("--icon", required=True, help="the program's icon (XPM)")
    parser.add_argument("--stylesheet", required=True, help="the page's hand-written styles")
    parser.add_argument("--script", help="the page's script")
    parser.add_argument("--season-worker", help="the season's worker script")
    parser.add_argument("--engine-glue", help="the engine's JavaScript glue")
    parser.add_argument("--engine-wasm", help="the engine's WebAssembly module")
    parser.add_argument("--season-glue", help="the season engine's JavaScript glue")
    parser.add_argument("--season-wasm", help="the season engine's WebAssembly module")
    parser.add_argument("--title", required=True, help="the application title (the product name)")
    parser.add_argument("--out", help="output folder")
    parser.add_argument("--bare", help="write only the static sheet to this HTML file")
    parser.add_argument("--desktop-entry", help="the desktop entry, whose description the page gives")
    args = parser.parse_args()

    styles = Styles(read_fonts(args.fonts))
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
        if not (args.out and args.script and args.season_worker and args.engine_glue and args.engine_wasm
                and args.season_glue and args.season_wasm):
            parser.error("--out, --script, --season-worker and the engines' glue and modules are needed for the page")
        out = args.out
        os.makedirs(out, exist_ok=True)
        description = desktop_entry_comment(args.desktop_entry) if args.desktop_entry else None
        write(os.path.join(out, "index.html"),
              page(main_window, about, styles, icon_name, args.title, bare=False, description=description))
        shutil.copyfile(args.script, os.path.join(out, "ladder.js"))
        shutil.copyfile(args.season_worker, os.path.join(out, "season-worker.js"))
        write(os.path.join(out, "ladder-engine.js"),
              engine_script(args.engine_glue, args.engine_wasm, "createLadderEngine", "ladderEngine"))
        write(os.path.join(out, "season-engine.js"),
              engine_script(args.season_glue, args.season_wasm, "createSeasonEngine", "seasonEngine"))
    if WINDOW_WIDTH_MARK not in stylesheet:
        parser.error(f"{args.stylesheet} has no {WINDOW_WIDTH_MARK}")
    outer_width = main_window.design.outer_size[0]
    stylesheet = stylesheet.replace(WINDOW_WIDTH_MARK, f"{outer_width}px")
    write(os.path.join(out, "ladder.css"),
          stylesheet.rstrip() + "\n\n/* Generated from the window designs. */\n" + styles.text())
    write(os.path.join(out, icon_name), rendition(args.icon, 32))


if __name__ == "__main__":
    try:
        main()
    except DesignError as error:
        sys.exit(f"build_page.py: {error}")
