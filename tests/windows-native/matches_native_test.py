#!/usr/bin/env python3
"""ladder-calc.exe under Wine answers exactly as the native Linux program:
the same bytes on standard output and standard error and the same exit status
for a random batch of seasons (JSON Lines and CSV, texts and numbers, one and
two threads), read from a file named beyond ASCII and from a pipe, and for
single sheets given as arguments (table and JSON, failures included).

    matches_native_test.py WINDOWS_PROGRAM NATIVE_PROGRAM GENERATOR [SHEETS]

WINDOWS_PROGRAM is run as it is (a wrapper that starts it under Wine).
"""

import os
import random
import subprocess
import sys
import tempfile


def run(command, stdin=None):
    result = subprocess.run(command, input=stdin, capture_output=True, timeout=600)
    return result.returncode, result.stdout, result.stderr


def compare(label, windows, native, failures):
    if windows != native:
        what = ["exit status", "standard output", "standard error"]
        differing = [w for w, a, b in zip(what, windows, native) if a != b]
        failures.append("%s: %s differ%s" % (label, " and ".join(differing), "" if len(differing) > 1 else "s"))
        if windows[1] != native[1]:
            a, b = windows[1], native[1]
            at = next((i for i in range(min(len(a), len(b))) if a[i] != b[i]), min(len(a), len(b)))
            failures.append("  first difference at byte %d: %r vs %r" % (at, a[at:at + 80], b[at:at + 80]))


def single_sheet_arguments(rng):
    """Argument lists as a user types them: ratings, the more-than-30 rows, JSON."""
    texts = ["1200", "1000", "0", "", "abc", "$7D0", " 1500", "4937", "9999999", "-300", "ç", "1e3", "+0012"]
    for _ in range(60):
        count = rng.randint(1, 4)
        ratings = [rng.choice(texts) if rng.random() < 0.3 else str(rng.randint(0, 3000)) for _ in range(count)]
        args = []
        if rng.random() < 0.4:
            args += ["-m", ",".join(str(r) for r in sorted(rng.sample(range(1, count + 1), rng.randint(1, count))))]
        if rng.random() < 0.3:
            args.append("--json")
            if rng.random() < 0.5:
                args.append("--numbers")
        yield args + ["--"] + ratings


def main():
    windows, native, generator = sys.argv[1:4]
    sheets = int(sys.argv[4]) if len(sys.argv) > 4 else 100000
    failures = []
    with tempfile.TemporaryDirectory() as work:
        jsonl = os.path.join(work, "temporada ü € ★.jsonl")
        csv = os.path.join(work, "temporada ü € ★.csv")
        for path, extra in ((jsonl, []), (csv, ["--csv"])):
            with open(path, "wb") as f:
                f.write(subprocess.run([sys.executable, generator, str(sheets), "--seed", "19"] + extra,
                                       check=True, capture_output=True).stdout)
        for fmt, path in (("--jsonl", jsonl), ("--csv", csv)):
            for options in ([], ["--numbers"], ["-j", "1"], ["-j", "2", "--numbers"]):
                args = [fmt] + options + [path]
                compare(" ".join(args[:-1]) + " FILE", run([windows] + args), run([native] + args), failures)
        with open(jsonl, "rb") as f:
            piped = f.read()
        compare("--jsonl from a pipe", run([windows, "--jsonl"], piped), run([native, "--jsonl"], piped), failures)
        rng = random.Random(19)
        for args in single_sheet_arguments(rng):
            compare("ladder-calc " + " ".join(args), run([windows] + args), run([native] + args), failures)
    if failures:
        sys.exit("\n".join(failures))
    print("ok: %d sheets in 10 batches and 60 single sheets, byte for byte" % sheets)


if __name__ == "__main__":
    main()
