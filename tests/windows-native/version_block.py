#!/usr/bin/env python3
"""Reads the version block of a Windows program file (PE), as Explorer's
Details tab shows it: one line per string, "Name=Value", then
"FixedFileVersion=a.b.c.d" and "FixedProductVersion=a.b.c.d".

    version_block.py FILE.exe
"""

import struct
import sys

RT_VERSION = 16


def fail(message):
    print(f"version_block: {message}", file=sys.stderr)
    sys.exit(1)


def resource_data(pe, kind):
    """The data of the first resource of that type, or None."""
    (header,) = struct.unpack_from("<I", pe, 0x3C)
    if pe[header:header + 4] != b"PE\0\0":
        fail("not a PE file")
    sections, optional_size = struct.unpack_from("<H12xH", pe, header + 6)
    optional = header + 24
    magic = struct.unpack_from("<H", pe, optional)[0]
    directories = optional + (96 if magic == 0x10B else 112)
    rsrc_rva, rsrc_size = struct.unpack_from("<II", pe, directories + 2 * 8)
    if not rsrc_size:
        return None

    def offset_of(rva):
        for i in range(sections):
            size, address, raw_size, raw = struct.unpack_from("<IIII", pe, optional + optional_size + 40 * i + 8)
            if address <= rva < address + max(size, raw_size):
                return raw + rva - address
        fail(f"RVA {rva:#x} is in no section")

    base = offset_of(rsrc_rva)

    def first_entry(directory, wanted=None):
        named, ids = struct.unpack_from("<HH", pe, base + directory + 12)
        for i in range(named + ids):
            name, target = struct.unpack_from("<II", pe, base + directory + 16 + 8 * i)
            if wanted is None or name == wanted:
                return target
        return None

    level = first_entry(0, kind)
    for _ in range(2):  # the name, then the language
        if level is None or not level & 0x80000000:
            return None
        level = first_entry(level & 0x7FFFFFFF)
    if level is None:
        return None
    data_rva, data_size = struct.unpack_from("<II", pe, base + level)
    start = offset_of(data_rva)
    return pe[start:start + data_size]


def align4(offset):
    return (offset + 3) & ~3


def node(data, offset):
    """One node: (key, value bytes, text?, children), and the offset after it."""
    length, value_length, text = struct.unpack_from("<HHH", data, offset)
    end = offset + 6
    while data[end:end + 2] != b"\0\0":
        end += 2
    key = data[offset + 6:end].decode("utf-16-le")
    cursor = align4(end + 2)
    value = data[cursor:cursor + (value_length * 2 if text else value_length)]
    cursor = align4(cursor + len(value))
    children = []
    while cursor < offset + length:
        child, cursor = node(data, cursor)
        children.append(child)
        cursor = align4(cursor)
    return (key, value, text, children), offset + length


def main():
    with open(sys.argv[1], "rb") as file:
        pe = file.read()
    block = resource_data(pe, RT_VERSION)
    if block is None:
        fail(f"{sys.argv[1]} has no version block")
    (key, fixed, _, children), _ = node(block, 0)
    if key != "VS_VERSION_INFO" or struct.unpack_from("<I", fixed)[0] != 0xFEEF04BD:
        fail("the version block has no fixed version information")
    for child in children:
        if child[0] == "StringFileInfo":
            for table in child[3]:
                for name, value, _, _ in table[3]:
                    print(f"{name}={value.decode('utf-16-le').rstrip(chr(0))}")
    file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<4I", fixed, 8)
    for name, (ms, ls) in (("FixedFileVersion", (file_ms, file_ls)), ("FixedProductVersion", (product_ms, product_ls))):
        print(f"{name}={ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}")


if __name__ == "__main__":
    main()
