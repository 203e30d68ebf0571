#!/usr/bin/env python3
"""The Windows icon MAINICON from the program's 32 x 32 XPM, for builds without
Qt (the Windows cross build): 4 bits per pixel, the standard 16-colour palette,
a 1-bit mask; the same bytes as `icon-renditions ico`.

    xpm-to-ico.py INPUT.xpm OUTPUT.ico
"""

import re
import struct
import sys

SIZE = 32
# The Windows default palette, in colour-index order.
PALETTE = [
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
]


def fail(message):
    print(f"xpm-to-ico: {message}", file=sys.stderr)
    sys.exit(1)


def read_xpm(path):
    with open(path, encoding="ascii") as f:
        strings = re.findall(r'"((?:[^"\\]|\\.)*)"', re.sub(r"/\*.*?\*/", "", f.read(), flags=re.S))
    width, height, count, chars = (int(v) for v in strings[0].split()[:4])
    if (width, height) != (SIZE, SIZE):
        fail(f"{path} is not {SIZE} x {SIZE}")
    colours = {}
    for entry in strings[1:1 + count]:
        key, rest = entry[:chars], entry[chars:].split()
        value = rest[rest.index("c") + 1]
        colours[key] = None if value.lower() == "none" else int(value.lstrip("#"), 16)
    rows = strings[1 + count:1 + count + height]
    return [[colours[row[x * chars:(x + 1) * chars]] for x in range(width)] for row in rows]


def ico(pixels):
    colour_row, mask_row = SIZE // 2, SIZE // 8
    colours = bytearray(colour_row * SIZE)
    mask = bytearray(mask_row * SIZE)
    for y, line in enumerate(pixels):
        row = SIZE - 1 - y  # bottom-up
        for x, colour in enumerate(line):
            index = 0
            if colour is None:
                mask[row * mask_row + x // 8] |= 0x80 >> (x % 8)
            elif colour in PALETTE:
                index = PALETTE.index(colour)
            else:
                fail(f"pixel {x},{y} is not a standard 16-colour")
            colours[row * colour_row + x // 2] |= index << 4 if x % 2 == 0 else index
    image = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 4, 0, len(colours) + len(mask), 0, 0, 16, 0)
    image += b"".join(bytes((c & 0xFF, (c >> 8) & 0xFF, c >> 16, 0)) for c in PALETTE)
    image += colours + mask
    header = struct.pack("<HHHBBBBHHII", 0, 1, 1, SIZE, SIZE, 16, 0, 1, 4, len(image), 6 + 16)
    return header + image


if len(sys.argv) != 3:
    fail("usage: xpm-to-ico.py INPUT.xpm OUTPUT.ico")
with open(sys.argv[2], "wb") as out:
    out.write(ico(read_xpm(sys.argv[1])))
