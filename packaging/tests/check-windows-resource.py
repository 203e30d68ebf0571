#!/usr/bin/env python3
"""Compiles the Windows resource script with a mingw-w64 windres and reads the
compiled resources back: the icon MAINICON is the generated mainicon.ico, and
the version block holds the program file's versions, names and copyright.

    check-windows-resource.py WINDRES SCRIPT.rc ICON_DIR

The expected versions, product name, authors and copyright are the build
facts' (LADDER_FILE_VERSION, LADDER_PRODUCT_VERSION, LADDER_PRODUCT_NAME,
LADDER_AUTHORS, LADDER_COPYRIGHT in the environment, as ctest sets them).
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile

RT_ICON, RT_GROUP_ICON, RT_VERSION = 3, 14, 16

FACTS = {name: os.environ.get(name) for name in (
    "LADDER_FILE_VERSION", "LADDER_PRODUCT_VERSION", "LADDER_PRODUCT_NAME", "LADDER_AUTHORS", "LADDER_COPYRIGHT")}
EXPECTED_STRINGS = {
    "FileDescription": "Ladder Calculater for Battle.net Games",
    "FileVersion": FACTS["LADDER_FILE_VERSION"],
    "ProductName": FACTS["LADDER_PRODUCT_NAME"],
    "ProductVersion": FACTS["LADDER_PRODUCT_VERSION"],
    "CompanyName": FACTS["LADDER_AUTHORS"],
    "LegalCopyright": FACTS["LADDER_COPYRIGHT"],
}


def fail(message):
    print(f"check-windows-resource: {message}", file=sys.stderr)
    sys.exit(1)


def align4(offset):
    return (offset + 3) & ~3


def utf16z(buffer, offset):
    """A zero-terminated UTF-16LE text at offset, and the offset after its zero."""
    end = offset
    while buffer[end:end + 2] != b"\0\0":
        end += 2
    return buffer[offset:end].decode("utf-16-le"), end + 2


def id_or_name(buffer, offset):
    (first,) = struct.unpack_from("<H", buffer, offset)
    if first == 0xFFFF:
        return struct.unpack_from("<H", buffer, offset + 2)[0], offset + 4
    return utf16z(buffer, offset)


def resources(res):
    """(type, name, data) of every entry of a .res file."""
    entries, offset = [], 0
    while offset < len(res):
        data_size, header_size = struct.unpack_from("<II", res, offset)
        kind, after = id_or_name(res, offset + 8)
        name, _ = id_or_name(res, after)
        start = offset + header_size
        if data_size:
            entries.append((kind, name, res[start:start + data_size]))
        offset = align4(start + data_size)
    return entries


def version_node(data, offset):
    """One node of a version block: (key, value bytes, children), end offset."""
    length, value_length, text = struct.unpack_from("<HHH", data, offset)
    key, cursor = utf16z(data, offset + 6)
    cursor = align4(cursor)
    value_bytes = value_length * 2 if text else value_length
    value = data[cursor:cursor + value_bytes]
    cursor = align4(cursor + value_bytes)
    children = []
    while cursor < offset + length:
        child, cursor = version_node(data, cursor)
        children.append(child)
        cursor = align4(cursor)
    return (key, value, children), offset + length


def main():
    windres, script, icon_dir = sys.argv[1:4]
    missing = [name for name, value in FACTS.items() if not value]
    if missing:
        fail(f"no build facts {missing} in the environment (ctest sets them)")
    command = [windres]
    # Without the mingw-w64 compiler, the host's C preprocessor does the same job.
    if not shutil.which(os.path.basename(windres).replace("windres", "gcc")):
        command += ["--preprocessor=cpp", "--preprocessor-arg=-DRC_INVOKED"]
    command += ["-I", icon_dir, "-i", script]

    with tempfile.TemporaryDirectory() as scratch:
        # The object file a MinGW build links, and the plain resources to read back.
        for form, output in (("coff", "resources.o"), ("res", "resources.res")):
            run = subprocess.run(command + ["-O", form, "-o", os.path.join(scratch, output)],
                                 capture_output=True, text=True)
            if run.returncode != 0 or run.stderr:
                fail(f"windres -O {form}: {run.stderr.strip()} (exit {run.returncode})")
        with open(os.path.join(scratch, "resources.res"), "rb") as file:
            entries = resources(file.read())
    with open(os.path.join(icon_dir, "mainicon.ico"), "rb") as file:
        ico = file.read()

    icons = dict((name, data) for kind, name, data in entries if kind == RT_ICON)
    groups = [(name, data) for kind, name, data in entries if kind == RT_GROUP_ICON]
    versions = [(name, data) for kind, name, data in entries if kind == RT_VERSION]
    if len(groups) != 1 or len(versions) != 1:
        fail(f"expected one icon group and one version block, found {len(groups)} and {len(versions)}")

    # MAINICON: every image of mainicon.ico, the 32 x 32 one with 16 colours
    # at 4 bits first, then 16, 48 and 256 px.
    group_name, group = groups[0]
    if group_name != "MAINICON":
        fail(f"the icon group is named {group_name!r}, not MAINICON")
    reserved, kind, count = struct.unpack_from("<HHH", group, 0)
    ico_count = struct.unpack_from("<H", ico, 4)[0]
    if (reserved, kind, count) != (0, 1, ico_count) or len(icons) != count:
        fail(f"MAINICON's directory is {(reserved, kind, count)} with {len(icons)} images, "
             f"mainicon.ico has {ico_count}")
    sizes = []
    for i in range(count):
        width, height, colours, _, planes, bits, size, member = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
        file_entry = struct.unpack_from("<BBBBHHII", ico, 6 + 16 * i)
        if (width, height, colours, planes, bits, size) != file_entry[:3] + file_entry[4:7]:
            fail(f"MAINICON's entry {i} is {(width, height, colours, planes, bits, size)}, the file's {file_entry}")
        if icons.get(member) != ico[file_entry[7]:file_entry[7] + size]:
            fail(f"MAINICON's image {member} is not image {i} of mainicon.ico")
        sizes.append(width or 256)
        if i == 0 and (width, height, colours, planes, bits) != (32, 32, 16, 1, 4):
            fail(f"MAINICON's first image is {(width, height, colours, planes, bits)}, not 32 x 32 at 4 bits")
    if sizes != [32, 16, 48, 256]:
        fail(f"MAINICON's sizes are {sizes}")
    print(f"MAINICON: the images of mainicon.ico, {sizes} px, the first 32 x 32 with 16 colours")

    # The version block: fixed versions, then the strings.
    version_name, block = versions[0]
    (key, fixed, children), _ = version_node(block, 0)
    if version_name != 1 or key != "VS_VERSION_INFO":
        fail(f"the version block is {version_name!r}/{key!r}")
    signature, _, file_ms, file_ls, product_ms, product_ls, _, _, file_os, file_type, _, _, _ = \
        struct.unpack("<13I", fixed)
    if signature != 0xFEEF04BD:
        fail(f"the fixed version information has signature {signature:#x}")
    file_version = (file_ms >> 16, file_ms & 0xFFFF, file_ls >> 16, file_ls & 0xFFFF)
    product_version = (product_ms >> 16, product_ms & 0xFFFF, product_ls >> 16, product_ls & 0xFFFF)
    expected_file = tuple(int(part) for part in FACTS["LADDER_FILE_VERSION"].split("."))
    expected_product = tuple(int(part) for part in FACTS["LADDER_PRODUCT_VERSION"].split("."))
    if file_version != expected_file or product_version != expected_product:
        fail(f"file version {file_version}, product version {product_version}")
    if (file_os, file_type) != (0x40004, 1):
        fail(f"file OS {file_os:#x}, type {file_type:#x}: not a Windows NT application")

    string_info = [child for child in children if child[0] == "StringFileInfo"]
    if len(string_info) != 1 or len(string_info[0][2]) != 1:
        fail("expected one StringFileInfo with one string table")
    table = string_info[0][2][0]
    strings = {name: value.decode("utf-16-le").rstrip("\0") for name, value, _ in table[2]}
    if strings != EXPECTED_STRINGS:
        fail(f"the strings are {strings}")
    translations = [value for child in children if child[0] == "VarFileInfo"
                    for name, value, _ in child[2] if name == "Translation"]
    if len(translations) != 1 or struct.unpack("<HH", translations[0]) != (int(table[0][:4], 16), int(table[0][4:], 16)):
        fail(f"the translation does not name the string table {table[0]}")
    print(f"version block: file {FACTS['LADDER_FILE_VERSION']}, product {FACTS['LADDER_PRODUCT_VERSION']}, strings {strings}")


if __name__ == "__main__":
    main()
