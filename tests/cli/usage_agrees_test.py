#!/usr/bin/env python3
"""The usage that --help gives is the one source: the man page's synopsis and
option list name the same options, form by form, and the README's commands
use only options that --help lists (documented_examples_test.py runs them).
The result columns the program writes are the ones --help and the man page
describe.

    usage_agrees_test.py PROGRAM MAN_PAGE_SOURCE README
"""

import json
import re
import subprocess
import sys

OPTION = re.compile(r"(?<![\w-])(--?[a-z][a-z0-9-]*)")


def fail(message):
    sys.exit("usage_agrees_test: " + message)


def help_text(program, *command):
    return subprocess.run([program, *command, "--help"], capture_output=True, text=True, check=True).stdout


def help_forms(text):
    """The synopsis of --help: per form, the options it names, in order."""
    forms = []
    for line in text.split("\n\n")[0].splitlines():
        line = line.replace("Usage:", "").strip()
        if line.startswith("ladder-calc"):
            forms.append(OPTION.findall(line))
        elif forms:  # a form continued on the next line
            forms[-1] += OPTION.findall(line)
    return forms


def help_options(text):
    """The options --help lists, long and short."""
    options = set()
    for line in text.splitlines():
        match = re.match(r"  (-[\w-]+(?:,\s*-[\w-]+)*)", line)
        if match:
            options.update(OPTION.findall(match.group(1)))
    return options


def man_lines(path):
    with open(path, encoding="utf-8") as f:
        return [line.replace("\\-", "-") for line in f.read().splitlines()]


def man_forms(lines):
    forms, form = [], None
    for line in lines:
        if line.startswith(".SY"):
            form = []
        elif line.startswith(".YS"):
            forms.append(form)
            form = None
        elif form is not None:
            form += OPTION.findall(line)
    return forms


def man_options(lines, wanted="OPTIONS"):
    """The options a section describes: the line after each .TP."""
    options, section = set(), None
    for at, line in enumerate(lines):
        if line.startswith(".SH"):
            section = line[4:].strip('"')
        elif section == wanted and line == ".TP" and at + 1 < len(lines):
            options.update(OPTION.findall(lines[at + 1]))
    return options


def readme_commands(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    commands = []
    for block in re.findall(r"```(?:console|sh)\n(.*?)```", text, re.S):
        for line in block.splitlines():
            line = line.removeprefix("$ ")
            if line.startswith("ladder-calc") or "| ladder-calc" in line:
                commands.append(line.split("#")[0])
    return commands


def main():
    program, man_page, readme = sys.argv[1:4]
    text = help_text(program)
    listed = help_options(text)
    if "--csv" not in listed or "--help" not in listed:
        fail("no option list found in --help:\n" + text)
    lines = man_lines(man_page)

    described = man_options(lines)
    if described != listed:
        fail("--help lists %s, the man page describes %s" % (sorted(listed), sorted(described)))

    # The man page's forms are --help's, then one for --help and --version;
    # --help's first form stands for its options with [OPTIONS].
    shown, written = help_forms(text), man_forms(lines)
    if len(written) != len(shown) + 1 or set(written[-1]) != {"-h", "--help", "--version"}:
        fail("--help shows %d forms, the man page %r" % (len(shown), written))
    # The season is a command of its own, with its own --help.
    season_text = help_text(program, "season")
    season_listed = help_options(season_text)
    if man_options(lines, "SEASON OPTIONS") != season_listed:
        fail("season --help lists %s, the man page describes %s"
             % (sorted(season_listed), sorted(man_options(lines, "SEASON OPTIONS"))))
    season_forms = help_forms(season_text)
    for form, (want, have) in enumerate(zip(shown, written)):
        season = want == season_forms[0]
        if form > 0 and want != have:
            fail("form %d: --help names %s, the man page %s" % (form + 1, want, have))
        if not set(have) <= (season_listed if season else listed) | {"--"}:
            fail("the man page's form %d names options --help does not list: %s" % (form + 1, have))
    if season_forms[0] not in shown:
        fail("--help does not show the season's form %s" % season_forms[0])

    # The results of a row as CSV columns and as a JSON row.
    header = subprocess.run([program, "--csv"], input="rating1\n0\n", capture_output=True, text=True,
                            check=True).stdout.splitlines()[0].split(",")
    row_results = [name[:-1] for name in header[1:] if name.endswith("1")]
    json_row = json.loads(subprocess.run([program, "--json", "0"], capture_output=True, text=True,
                                         check=True).stdout)["rows"][0]
    if len(row_results) != len(json_row):
        fail("CSV has the results %s per row, JSON %r" % (row_results, json_row))
    man_text = "\n".join(lines)
    for name in [n + "1" for n in row_results] + [header[-1]]:
        if name not in text or name not in man_text:
            fail("the result column %s is not described in --help and the man page" % name)
    shown_row = "[" + ", ".join('"%s"' % n for n in row_results) + "]"
    if shown_row not in text:
        fail("--help does not show a JSON row as %s" % shown_row)

    commands = readme_commands(readme)
    if not commands:
        fail("no ladder-calc command in the README")
    for command in commands:
        command = command.split("|")[-1] if "| ladder-calc" in command else command
        used = set(OPTION.findall(command))
        if not used <= (season_listed if command.strip().startswith("ladder-calc season") else listed):
            fail("the README runs %r with options --help does not list: %s" % (command, sorted(used - listed)))
    if "man ladder-calc" not in open(readme, encoding="utf-8").read():
        fail("the README does not point to the man page")
    print("ok: %d options, %d forms, %d README commands" % (len(listed), len(shown), len(commands)))


if __name__ == "__main__":
    main()
