#!/usr/bin/env python3
"""The examples that --help, the man page and the README show hold: each
"$ cat FILE" block is written as a file, and each "$ ladder-calc ..." command
run in that folder gives the lines shown under it ("..." standing for any
text), or at least succeeds when none are shown.

    documented_examples_test.py PROGRAM MAN_PAGE_SOURCE README
"""

import os
import re
import subprocess
import sys
import tempfile

ROFF_ESCAPES = [("\\-", "-"), ("\\(aq", "'"), ("\\(dq", '"'), ("\\(rs", "\\"), ("\\e", "\\")]


def help_blocks(program):
    """The indented example blocks of --help."""
    text = subprocess.run([program, "--help"], capture_output=True, text=True, check=True).stdout
    blocks, block = [], []
    for line in text.splitlines():
        if line.startswith("  "):
            block.append(line[2:])
        elif block:
            blocks.append(block)
            block = []
    return blocks + ([block] if block else [])


def man_blocks(path):
    """The .EX ... .EE blocks of the man page, unescaped."""
    blocks, block = [], None
    with open(path, encoding="utf-8") as f:
        for line in f.read().splitlines():
            if line == ".EX":
                block = []
            elif line == ".EE":
                blocks.append(block)
                block = None
            elif block is not None:
                for escape, plain in ROFF_ESCAPES:
                    line = line.replace(escape, plain)
                block.append(line)
    return blocks


def readme_blocks(path):
    """The console blocks of the README."""
    blocks, block = [], None
    with open(path, encoding="utf-8") as f:
        for line in f.read().splitlines():
            if line == "```console":
                block = []
            elif line == "```" and block is not None:
                blocks.append(block)
                block = None
            elif block is not None:
                block.append(line)
    return blocks


def check(program, where, block, folder):
    """Runs one block's files and commands; returns the number of commands."""
    commands = 0
    at = 0
    while at < len(block):
        line = block[at]
        at += 1
        if not line.startswith("$ "):
            continue
        shown = []
        while at < len(block) and not block[at].startswith("$ "):
            shown.append(block[at])
            at += 1
        command = line[2:]
        if command.startswith("cat "):
            with open(os.path.join(folder, command[4:]), "w", encoding="utf-8") as f:
                f.write("".join(l + "\n" for l in shown))
            continue
        commands += 1
        run = subprocess.run(command.replace("ladder-calc", program), shell=True, cwd=folder,
                             capture_output=True, text=True)
        if run.returncode != 0:
            sys.exit("%s: %r: exit status %d\n%s" % (where, command, run.returncode, run.stderr))
        got = run.stdout.splitlines()
        if not shown:
            continue
        if len(got) != len(shown):
            sys.exit("%s: %r shows %d lines, gives %d:\n%s" % (where, command, len(shown), len(got), run.stdout))
        for want, have in zip(shown, got):
            pattern = ".*".join(re.escape(part) for part in want.split("..."))
            if not re.fullmatch(pattern, have):
                sys.exit("%s: %r shows\n  %s\ngives\n  %s" % (where, command, want, have))
    return commands


def main():
    program = os.path.abspath(sys.argv[1])
    man_page, readme = sys.argv[2:4]
    commands = 0
    for where, blocks in (("--help", help_blocks(program)), ("man page", man_blocks(man_page)),
                          ("README", readme_blocks(readme))):
        for block in blocks:
            with tempfile.TemporaryDirectory() as folder:
                commands += check(program, where, block, folder)
    # The help alone shows two commands with their output.
    if commands < 6:
        sys.exit("only %d documented commands found" % commands)
    print("ok: %d documented commands" % commands)


if __name__ == "__main__":
    main()
