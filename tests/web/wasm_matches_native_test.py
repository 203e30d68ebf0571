#!/usr/bin/env python3
"""ladder-calc compiled to WebAssembly and run by Node, against the native
program: the same standard output, standard error and exit status, byte for
byte, for single sheets and for a large random batch (bench/generate_sheets.py)
read from a file and from standard input.

  wasm_matches_native_test.py NATIVE WASM_MJS GENERATOR WORKDIR [LINES]
"""

import os
import subprocess
import sys

# One sheet each, as a user would type them; the answers come from the native
# program, so every kind of outcome is covered rather than spelled out here.
SINGLE_SHEETS = [
    ["1200", "1000"],
    ["--json", "1200", "1000"],
    ["-m", "1", "2400", "2200"],
    ["-m", "1,2", "1200", "1000"],
    ["-m", "1,3", "1500", "1400", "1300", "1200"],
    ["--json", "-m", "2,4", "1500", "1400", "1300", "1200"],
    ["1000", "1000", "1000"],
    ["1000", "1000", "0", "1000"],
    ["0", "0"],
    ["20000"],
    ["--json", "20000"],
    ["0", "20000"],
    ["1000", "abc"],
    ["--json", "1000", "abc", "xyz"],
    ["1000", "1000", ""],
    ["--", "-1500", "$5DC", " 01500", "+7"],
    ["$80000000", "$7FFFFFFF"],
    ["2147483648"],
    ["1000", "d\u00e9j\u00e0 vu"],
    ["1000", "<b>1</b>"],
    ["x" * 5000],
    ["x" * 4066],
    ["1", "2", "3", "4", "5"],
    ["-m", "5", "1000"],
    ["--jsonl", "1000"],
    ["-j", "0", "--jsonl"],
    ["--bogus"],
    [],
    ["--help"],
    ["--version"],
]


def run(command, stdin=None):
    return subprocess.run(command, stdin=stdin, capture_output=True, timeout=1800)


def compare(label, native, wasm):
    problems = []
    if native.returncode != wasm.returncode:
        problems.append("exit status %d, native %d" % (wasm.returncode, native.returncode))
    for name in ("stdout", "stderr"):
        a, b = getattr(native, name), getattr(wasm, name)
        if a != b:
            at = next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))
            problems.append("%s differs at byte %d (native %d bytes, wasm %d)\n  native: %r\n  wasm:   %r"
                            % (name, at, len(a), len(b), a[max(0, at - 60):at + 60], b[max(0, at - 60):at + 60]))
    if problems:
        print("FAIL %s:\n  %s" % (label, "\n  ".join(problems)))
        return False
    return True


def main():
    native, wasm_mjs, generator, workdir = sys.argv[1:5]
    lines = int(sys.argv[5]) if len(sys.argv) > 5 else 250000
    for path in (native, wasm_mjs):
        if not os.access(path, os.R_OK):
            print("FAIL: %s is missing (build the default preset and the web preset first)" % path)
            return 1
    wasm = ["node", wasm_mjs]
    ok = True

    for args in SINGLE_SHEETS:
        label = "ladder-calc " + " ".join(a if len(a) < 40 else a[:20] + "...(%d)" % len(a) for a in args)
        ok &= compare(label, run([native] + args), run(wasm + args))

    os.makedirs(workdir, exist_ok=True)
    batch = os.path.join(workdir, "sheets-%d.jsonl" % lines)
    if not os.path.exists(batch):
        with open(batch + ".tmp", "wb") as out:
            subprocess.run([sys.executable, generator, str(lines), "--seed", "7"], stdout=out, check=True)
        os.replace(batch + ".tmp", batch)

    native_batch = run([native, "--jsonl", batch])
    if native_batch.stdout.count(b"\n") != lines:
        print("FAIL: the native program answered %d of %d lines" % (native_batch.stdout.count(b"\n"), lines))
        return 1
    ok &= compare("--jsonl FILE (%d lines)" % lines, native_batch, run(wasm + ["--jsonl", batch]))
    with open(batch, "rb") as stdin:
        ok &= compare("--jsonl from standard input (%d lines)" % lines, native_batch,
                      run(wasm + ["--jsonl"], stdin=stdin))
    with open(batch, "rb") as stdin:
        ok &= compare("-j 1 --jsonl - (%d lines)" % lines, native_batch, run(wasm + ["-j", "1", "--jsonl", "-"], stdin=stdin))

    print("%d single sheets and a batch of %d lines: %s" % (len(SINGLE_SHEETS), lines, "identical" if ok else "DIFFERENT"))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
