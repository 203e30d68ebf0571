#!/usr/bin/env python3
"""Runs ladder-calc as a user would for one fixture case and compares results.

A case is a folder holding case.json and the expected output:
  case.json   {"args": [...],            arguments after the program name
               "stdin": "input.jsonl",   optional: file fed to standard input
               "variants": [[...], ...], optional: extra arguments; each run
                                         must give the same results
               "exit": 0,                expected exit status
               "stderr": "...",          optional: exact standard error
               "stderr_contains": "...", optional: a part (or a list of parts)
                                         of standard error
               "stdout_contains": "..."} optional: likewise of standard output
  stdout      expected standard output, byte for byte ("@PROJECT_VERSION@" is
              replaced); without it, standard output must be empty unless
              stdout_contains is given.
Standard error must be empty unless stderr or stderr_contains is given.
Arguments are passed as bytes: "\\udcXX" in case.json stands for the raw byte XX.
"""

import json
import os
import subprocess
import sys


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def show(data):
    return data.decode("utf-8", "backslashreplace")


def parts(case, key):
    """The texts a case lists under key (one text or a list of them), as bytes."""
    value = case.get(key, [])
    return [p.encode() for p in ([value] if isinstance(value, str) else value)]


def main():
    program, case_dir, version = sys.argv[1], sys.argv[2], sys.argv[3]
    with open(os.path.join(case_dir, "case.json"), encoding="utf-8") as f:
        case = json.load(f)

    expected_stdout = None
    stdout_path = os.path.join(case_dir, "stdout")
    if os.path.exists(stdout_path):
        with open(stdout_path, "rb") as f:
            expected_stdout = f.read().replace(b"@PROJECT_VERSION@", version.encode())
    elif "stdout_contains" not in case:
        expected_stdout = b""

    stdin_data = b""
    if "stdin" in case:
        with open(os.path.join(case_dir, case["stdin"]), "rb") as f:
            stdin_data = f.read()

    args = [os.fsencode(a) for a in case["args"]]
    for extra in case.get("variants", [[]]):
        command = [os.fsencode(program)] + [os.fsencode(a) for a in extra] + args
        result = subprocess.run(command, input=stdin_data, capture_output=True, cwd=case_dir, timeout=300)
        label = " ".join(show(a) for a in command[1:])
        if result.returncode != case["exit"]:
            fail("%s: exit status %d, expected %d\nstderr: %s"
                 % (label, result.returncode, case["exit"], show(result.stderr)))
        if expected_stdout is not None and result.stdout != expected_stdout:
            fail("%s: standard output differs\n--- got\n%s--- expected\n%s"
                 % (label, show(result.stdout), show(expected_stdout)))
        for part in parts(case, "stdout_contains"):
            if part not in result.stdout:
                fail("%s: standard output lacks %r\n%s" % (label, part, show(result.stdout)))
        if "stderr" in case:
            if result.stderr != case["stderr"].encode():
                fail("%s: standard error %r, expected %r" % (label, show(result.stderr), case["stderr"]))
        elif "stderr_contains" in case:
            for part in parts(case, "stderr_contains"):
                if part not in result.stderr:
                    fail("%s: standard error lacks %r\n%s" % (label, part, show(result.stderr)))
        elif result.stderr:
            fail("%s: unexpected standard error\n%s" % (label, show(result.stderr)))
    print("ok")


if __name__ == "__main__":
    main()
