"""The program's icon MAINICON, drawn from its 32 x 32 XPM for every front end.

  python3 ui/design/mainicon.py png SIZE INPUT.xpm OUTPUT.png
      a SIZE x SIZE copy (32 to 1024), each pixel repeated: nothing blended,
      so every pixel stays one of the icon's own colours
  python3 ui/design/mainicon.py ico INPUT.xpm OUTPUT.ico
      the Windows icon: the 32 x 32 image first, at 4 bits per pixel with the
      standard 16-colour palette and a 1-bit mask, then 16 and 48 px copies in
      the same form and a 256 px PNG, so that small icons, 144 dpi and the
      Start menu each get an image of their own size

As a module: rendition(xpm_path, size) -> the PNG's bytes, as "png" writes
them; read_xpm(path) -> (width, height, rows), each pixel an (r, g, b) tuple
or None where see-through; png_bytes(width, height, rows);
scaled(width, height, rows, size) -> rows; ico_bytes(width, height, rows,
sizes=(32,)): the icon file of those sizes (ICO_SIZES: the program's).

Written in Python, not against a toolkit, because every build draws it: the
desktop's (Qt), the page's (no Qt for WebAssembly) and the Windows program's
(no Qt for mingw-w64).
"""

import re
import struct
import sys
import zlib

ICON_SIZE = 32
# The Windows icon's images, the drawn one first: readers that take a single
# image of an icon file take the first.
ICO_SIZES = (32, 16, 48, 256)

# The Windows default palette, in colour-index order.
STANDARD_PALETTE = (
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
)


class IconError(Exception):
    pass


def read_xpm(path):
    """Our XPM: one colour key per "c" entry, #RRGGBB or None."""
    with open(path, encoding="ascii") as f:
        strings = re.findall(r'"((?:[^"\\]|\\.)*)"', f.read())
    width, height, ncolours, cpp = map(int, strings[0].split()[:4])
    colours = {}
    for line in strings[1 : 1 + ncolours]:
        key, fields = line[:cpp], line[cpp:].split()
        value = fields[fields.index("c") + 1]
        colours[key] = None if value.lower() == "none" else tuple(int(value[i : i + 2], 16) for i in (1, 3, 5))
    rows = strings[1 + ncolours : 1 + ncolours + height]
    if len(rows) != height or any(len(r) != width * cpp for r in rows):
        raise IconError(f"{path}: the pixels do not make {width} x {height}")
    return width, height, [[colours[r[i * cpp : (i + 1) * cpp]] for i in range(width)] for r in rows]


def scaled(width, height, rows, size):
    """Nearest neighbour: the icon's pixel each new pixel's centre falls on."""
    return [[rows[(y * 2 + 1) * height // (size * 2)][(x * 2 + 1) * width // (size * 2)] for x in range(size)]
            for y in range(size)]


def png_bytes(width, height, rows):
    """8-bit RGBA; see-through pixels transparent black."""
    raw = b"".join(
        b"\0" + b"".join(bytes((*p, 255)) if p else b"\0\0\0\0" for p in row) for row in rows
    )

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def ico_image(width, height, rows):
    """One image of an icon file: BITMAPINFOHEADER, palette, colour indices
    and the AND mask, both bottom-up with rows padded to four bytes. A
    see-through pixel has mask bit 1 and colour 0, so that the screen shows
    through unchanged."""
    colour_row, mask_row = _padded((width + 1) // 2), _padded((width + 7) // 8)
    colours = bytearray(colour_row * height)
    mask = bytearray(mask_row * height)
    for y in range(height):
        row = height - 1 - y
        for x in range(width):
            pixel = rows[y][x]
            index = 0
            if pixel is None:
                mask[row * mask_row + x // 8] |= 0x80 >> (x % 8)
            elif pixel in STANDARD_PALETTE:
                index = STANDARD_PALETTE.index(pixel)
            else:
                raise IconError(f"pixel {x},{y} is not a standard 16-colour")
            colours[row * colour_row + x // 2] |= index << 4 if x % 2 == 0 else index

    image = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 4, 0, len(colours) + len(mask), 0, 0,
                        len(STANDARD_PALETTE), 0)
    image += b"".join(bytes((b, g, r, 0)) for r, g, b in STANDARD_PALETTE)
    return image + bytes(colours) + bytes(mask)


def _padded(length):
    return (length + 3) & ~3


def ico_bytes(width, height, rows, sizes=(ICON_SIZE,)):
    """The icon file: a directory, then one image per size drawn from the
    32 x 32 icon. Up to 48 px an image is 4 bits per pixel (ico_image); the
    256 px one is a PNG, as Windows takes its large images."""
    if (width, height) != (ICON_SIZE, ICON_SIZE):
        raise IconError(f"the Windows icon is {ICON_SIZE} x {ICON_SIZE}, not {width} x {height}")
    images = []
    for size in sizes:
        drawn = rows if size == ICON_SIZE else scaled(width, height, rows, size)
        if size == 256:
            images.append((0, 0, 32, png_bytes(size, size, drawn)))
        elif size <= 48:
            images.append((size, size, 4, ico_image(size, size, drawn)))
        else:
            raise IconError(f"no {size} px image in the Windows icon")
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    for entry_width, entry_height, bits, image in images:
        colour_count = len(STANDARD_PALETTE) if bits == 4 else 0
        header += struct.pack("<BBBBHHII", entry_width, entry_height, colour_count, 0, 1, bits, len(image), offset)
        offset += len(image)
    return header + b"".join(image for *_, image in images)


def rendition(xpm_path, size):
    if not ICON_SIZE <= size <= 1024:
        raise IconError(f"size {size} is not between {ICON_SIZE} and 1024")
    width, height, rows = read_xpm(xpm_path)
    if (width, height) != (ICON_SIZE, ICON_SIZE):
        raise IconError(f"{xpm_path} is not {ICON_SIZE} x {ICON_SIZE}")
    return png_bytes(size, size, scaled(width, height, rows, size))


def _write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def main(argv):
    usage = ("usage: mainicon.py png SIZE INPUT.xpm OUTPUT.png\n"
             "       mainicon.py ico INPUT.xpm OUTPUT.ico")
    try:
        if len(argv) == 5 and argv[1] == "png":
            _write(argv[4], rendition(argv[3], int(argv[2])))
        elif len(argv) == 4 and argv[1] == "ico":
            _write(argv[3], ico_bytes(*read_xpm(argv[2]), sizes=ICO_SIZES))
        else:
            print(usage, file=sys.stderr)
            return 1
    except (IconError, OSError, ValueError) as error:
        print(f"mainicon.py: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
