#!/usr/bin/env python3
"""Lines of many megabytes go through the batch like any other line."""

import json
import os
import subprocess
import sys
import tempfile

FORMAT_TOO_LONG = "Format result longer than 4096 characters"


def result(rows, error=None, members=()):
    return json.dumps(dict(members, rows=rows, error=error), ensure_ascii=False, separators=(", ", ": "))


def invalid(line_number, problem):
    return json.dumps({"invalid": "line %d: %s" % (line_number, problem)}, separators=(", ", ": "))


DUEL_EVEN = [["25", "25", "50%"], ["25", "25", "50%"], None, None]
DUEL_1000_1200 = [["37", "12", "24%"], ["12", "37", "76%"], None, None]

# (input line, expected output line)
CASES = [
    ('{"ratings": ["' + "1" * 10_000_000 + '"]}', result([None] * 4, FORMAT_TOO_LONG)),
    ('{"ratings": ["' + "0" * 6_000_000 + '1500", "1500"]}', result(DUEL_EVEN)),
    ('{"ratings": ["1000",' + " " * 8_000_000 + '"1200"]}', result(DUEL_1000_1200)),
    # Other members are copied, however long.
    ('{"' + "k" * 3_000_000 + '": 1}', result(DUEL_EVEN, members=[("k" * 3_000_000, 1)])),
    ('{"game": "' + "g" * 4_000_000 + '", "ratings": [1000, 1200]}',
     result(DUEL_1000_1200, members=[("game", "g" * 4_000_000)])),
    # The message may hold 4096 characters, counted as characters, not bytes.
    ('{"ratings": ["' + "ç" * 4065 + '"]}', result([None] * 4, "'" + "ç" * 4065 + "' is not a valid integer value")),
    ('{"ratings": ["' + "ç" * 4066 + '"]}', result([None] * 4, FORMAT_TOO_LONG)),
    ("x" * 2_000_000, invalid(8, "not valid JSON")),
    ('{"ratings": ["1000", "1200"]}', result(DUEL_1000_1200)),
]


def main():
    program = sys.argv[1]
    data = ("\n".join(line for line, _ in CASES) + "\n").encode()
    expected = ("\n".join(out for _, out in CASES) + "\n").encode()
    with tempfile.NamedTemporaryFile(suffix=".jsonl", delete=False) as f:
        f.write(data)
        path = f.name
    try:
        for jobs in ("1", "3"):
            for how, command, stdin in (("file", [program, "-j", jobs, "--jsonl", path], None),
                                        ("pipe", [program, "-j", jobs, "--jsonl"], data)):
                run = subprocess.run(command, input=stdin, capture_output=True, timeout=600)
                label = "-j %s from a %s" % (jobs, how)
                if run.returncode != 2:
                    sys.exit("%s: exit status %d, expected 2 (invalid lines)" % (label, run.returncode))
                got_lines, want_lines = run.stdout.split(b"\n"), expected.split(b"\n")
                if len(got_lines) != len(want_lines):
                    sys.exit("%s: %d output lines, expected %d" % (label, len(got_lines) - 1, len(want_lines) - 1))
                for number, (got, want) in enumerate(zip(got_lines, want_lines), 1):
                    if got != want:
                        sys.exit("%s: line %d differs\n got: %s...\nwant: %s..." % (label, number, got[:200], want[:200]))
    finally:
        os.unlink(path)
    print("ok")


if __name__ == "__main__":
    main()
