#!/usr/bin/env python3
"""Completes the built page as an installable site that works offline.

Run after the page's generator, on its output folder. Adds:

  fonts/*.woff2          the desktop's substitute face (DejaVu Sans Condensed)
                         as subsets of the characters the page can show,
                         with the @font-face rules appended to ladder.css
  icon-192.png, icon-512.png   the program's icon, each pixel repeated
  manifest.webmanifest   name, icons, colours and display of the installed app
  sw.js                  the service worker, its cache named after a hash of
                         every other file of the site, and each file's SHA-256
"""

import argparse
import hashlib
import html
import html.parser
import json
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "ui"))
from design.mainicon import rendition  # noqa: E402

# (file stem, CSS weight, CSS style) of each face of the substitute.
FACES = {
    "regular": ("normal", "normal"),
    "bold": ("bold", "normal"),
    "oblique": ("normal", "italic"),
}

ICON_SIZES = (192, 512)


class TextCollector(html.parser.HTMLParser):
    """Every character of the page's text and attribute values."""

    def __init__(self):
        super().__init__()
        self.chars = set()

    def handle_data(self, data):
        self.chars.update(data)

    def handle_starttag(self, tag, attrs):
        for _, value in attrs:
            if value:
                self.chars.update(value)


def page_characters(out, script_texts):
    collector = TextCollector()
    with open(os.path.join(out, "index.html"), encoding="utf-8") as f:
        collector.feed(f.read())
    chars = collector.chars
    # What a rating field or the error box may show of what is typed: ASCII.
    chars.update(chr(c) for c in range(0x20, 0x7F))
    # Texts the script writes (announcements).
    for text in script_texts:
        chars.update(text)
    return "".join(sorted(c for c in chars if c >= " "))


def script_strings(path):
    with open(path, encoding="utf-8") as f:
        source = f.read()
    return re.findall(r"'([^'\\\n]*)'", source)


def subset_fonts(out, faces, chars, pyftsubset):
    os.makedirs(os.path.join(out, "fonts"), exist_ok=True)
    rules = []
    with tempfile.NamedTemporaryFile("w", encoding="utf-8", suffix=".txt", delete=False) as f:
        f.write(chars)
        text_file = f.name
    try:
        for stem, source in faces.items():
            target = os.path.join(out, "fonts", f"dejavu-sans-condensed-{stem}.woff2")
            subprocess.run([pyftsubset, source, f"--text-file={text_file}", "--flavor=woff2",
                            "--layout-features=kern,liga", "--no-hinting", "--desubroutinize",
                            "--name-IDs=0,1,2,3,4,5,6", f"--output-file={target}"], check=True)
            weight, style = FACES[stem]
            rules.append(
                '@font-face { font-family: "DejaVu Sans Condensed"; '
                f"src: url(fonts/{os.path.basename(target)}) format(\"woff2\"); "
                f"font-weight: {weight}; font-style: {style}; font-display: swap; }}")
    finally:
        os.unlink(text_file)
    with open(os.path.join(out, "ladder.css"), "a", encoding="utf-8", newline="\n") as f:
        f.write("\n/* The desktop's substitute face, carried by the page. */\n" + "\n".join(rules) + "\n")


def read_manifest_colours(index_path):
    """The window's background, as the page's theme colour gives it."""
    with open(index_path, encoding="utf-8") as f:
        found = re.search(r'<meta name="theme-color" content="(#[0-9a-fA-F]{6})">', f.read())
    if not found:
        sys.exit("build_site.py: index.html has no theme colour")
    return found.group(1)


def site_files(out):
    files = []
    for folder, _, names in os.walk(out):
        for name in names:
            path = os.path.relpath(os.path.join(folder, name), out).replace(os.sep, "/")
            if path != "sw.js":
                files.append(path)
    return sorted(files)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True, help="the built page's folder")
    parser.add_argument("--script", required=True, help="the page's script, for the texts it writes")
    parser.add_argument("--pyftsubset", required=True)
    parser.add_argument("--fonts-only", action="store_true",
                        help="only the faces (the bare sheet, which is measured against the page)")
    parser.add_argument("--worker", help="the service worker's source")
    parser.add_argument("--icon", help="the program's icon (XPM)")
    parser.add_argument("--name", help="the application title")
    parser.add_argument("--short-name")
    for stem in FACES:
        parser.add_argument(f"--font-{stem}", required=True)
    args = parser.parse_args()
    out = args.out

    chars = page_characters(out, script_strings(args.script))
    subset_fonts(out, {stem: getattr(args, f"font_{stem}") for stem in FACES}, chars, args.pyftsubset)
    if args.fonts_only:
        return
    if not (args.worker and args.icon and args.name and args.short_name):
        parser.error("--worker, --icon, --name and --short-name are needed for the site")

    icons = []
    for size in ICON_SIZES:
        name = f"icon-{size}.png"
        with open(os.path.join(out, name), "wb") as f:
            f.write(rendition(args.icon, size))
        icons.append({"src": name, "sizes": f"{size}x{size}", "type": "image/png", "purpose": "any"})

    background = read_manifest_colours(os.path.join(out, "index.html"))
    with open(os.path.join(out, "index.html"), encoding="utf-8") as f:
        description = re.search(r'<meta name="description" content="([^"]*)">', f.read())
    manifest = {
        "name": args.name,
        "short_name": args.short_name,
        **({"description": html.unescape(description.group(1))} if description else {}),
        "lang": "pt",
        "start_url": "./",
        "scope": "./",
        "id": "./",
        "display": "standalone",
        "background_color": background,
        "theme_color": background,
        "icons": icons,
    }
    with open(os.path.join(out, "manifest.webmanifest"), "w", encoding="utf-8", newline="\n") as f:
        json.dump(manifest, f, ensure_ascii=False, indent=1)
        f.write("\n")

    # Every address of the site may be indexed.
    with open(os.path.join(out, "robots.txt"), "w", encoding="utf-8", newline="\n") as f:
        f.write("User-agent: *\nAllow: /\n")

    files = site_files(out)
    digest = hashlib.sha256()
    digests = {}
    for path in files:
        with open(os.path.join(out, path), "rb") as f:
            digests[path] = hashlib.sha256(f.read()).hexdigest()
        digest.update(path.encode() + b"\0" + bytes.fromhex(digests[path]))
    with open(args.worker, encoding="utf-8") as f:
        worker = f.read()
    # Each file with its bytes' SHA-256, by which the worker knows a copy it
    # already holds (the page's own, an earlier version's) for this build's.
    listed = {"./": digests["index.html"], **digests}
    worker = worker.replace("'@CACHE@'", json.dumps("ladder-" + digest.hexdigest()[:16]))
    worker = worker.replace("@FILES@", json.dumps(listed, indent=0))
    with open(os.path.join(out, "sw.js"), "w", encoding="utf-8", newline="\n") as f:
        f.write(worker)


if __name__ == "__main__":
    main()
