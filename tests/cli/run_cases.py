#!/usr/bin/env python3
"""Runs ladder-calc as a user would for every fixture case, and writes one
result file per case (its first line "ok", "skipped: why" or "FAIL: why").

    run_cases.py PROGRAM FIXTURES RESULTS VERSION [--no-memory-limits]

ctest runs this once, then reports each case by name from its result file.

A case is a folder holding case.json and the expected output:
  case.json   {"args": [...],              arguments after the program name
               "stdin": "input.jsonl",     optional: file fed to standard input
               "stdin_generate": [[text, count], ...],
                                           optional: standard input made of each
                                           text repeated count times
               "stdin_tty": true,          optional: standard input is a terminal
                                           that gets the stdin file, then Ctrl-D
               "stderr_tty": true,         optional: standard error is a terminal
               "stdout_to": "/dev/full",   optional: where standard output goes
               "interrupt": {"signal": "INT", "after_lines": 2},
                                           optional: standard input stays open;
                                           once that many lines are out, the
                                           signal is sent
               "max_rss_mib": 150,         optional: peak memory allowed
               "variants": [[...], ...],   optional: extra arguments; each run
                                           must give the same results
               "exit": 0,                  expected exit status
               "stderr": "...",            optional: exact standard error
               "stderr_contains": "...",   optional: a part (or a list of parts)
                                           of standard error
               "stderr_lacks": "...",      optional: likewise, parts it must not hold
               "stdout_contains": "..."}   optional: a part (or list) of standard output
  stdout      expected standard output, byte for byte ("@PROJECT_VERSION@" is
              replaced); without it, standard output must be empty unless
              stdout_contains is given.
Standard error must be empty unless stderr or stderr_contains is given. A
terminal's "\\r\\n" is read as "\\n". Arguments are passed as bytes: "\\udcXX"
in case.json stands for the raw byte XX.
"""

import concurrent.futures
import json
import os
import pty
import select
import signal
import subprocess
import sys
import tempfile
import threading
import time

# Generous: answers are due at once, this only keeps a broken build from hanging.
PATIENCE_SECONDS = 120


class CaseFailure(Exception):
    pass


def show(data):
    return data.decode("utf-8", "backslashreplace")


def parts(case, key):
    """The texts a case lists under key (one text or a list of them), as bytes."""
    value = case.get(key, [])
    return [p.encode() for p in ([value] if isinstance(value, str) else value)]


def read_terminal(master):
    """Everything written to a terminal whose other side has closed."""
    data = b""
    while True:
        try:
            chunk = os.read(master, 65536)
        except OSError:  # EIO: no writer left
            break
        if not chunk:
            break
        data += chunk
    return data.replace(b"\r\n", b"\n")


def wait_for_lines(stream, count, collected):
    """Reads standard output until it holds count lines."""
    deadline = time.monotonic() + PATIENCE_SECONDS
    while collected.count(b"\n") < count:
        ready, _, _ = select.select([stream], [], [], max(0, deadline - time.monotonic()))
        if not ready:
            raise CaseFailure("only %d of %d lines came before the signal" % (collected.count(b"\n"), count))
        chunk = os.read(stream.fileno(), 65536)
        if not chunk:
            raise CaseFailure("output ended before the signal")
        collected += chunk
    return collected


def generated_input(case):
    """A file holding the input that stdin_generate describes, written piece
    by piece: the runner itself stays small, as a child's peak memory counts
    the runner's own from before the program starts."""
    generated = tempfile.TemporaryFile()
    for text, count in case["stdin_generate"]:
        piece = text.encode() * max(1, min(count, (1 << 20) // max(1, len(text))))
        repeats = len(piece) // len(text.encode())
        for _ in range(count // repeats):
            generated.write(piece)
        generated.write(text.encode() * (count % repeats))
    generated.seek(0)
    return generated


def run_once(case, command, case_dir, stdin_data):
    """Runs the program once: (exit status, stdout, stderr, peak KiB)."""
    stdin = generated_input(case) if "stdin_generate" in case else subprocess.PIPE
    stdout = subprocess.PIPE
    stderr = subprocess.PIPE
    terminals = []
    if case.get("stdin_tty"):
        stdin_master, stdin = pty.openpty()
        terminals.append(stdin)
    if case.get("stderr_tty"):
        stderr_master, stderr = pty.openpty()
        terminals.append(stderr)
    if "stdout_to" in case:
        stdout = open(case["stdout_to"], "wb")
    process = subprocess.Popen(command, stdin=stdin, stdout=stdout, stderr=stderr, cwd=case_dir)
    for fd in terminals:
        os.close(fd)
    if "stdout_to" in case:
        stdout.close()

    out, err = b"", b""
    if case.get("stdin_tty"):
        # A line at a time, as typed, then Ctrl-D at the start of a line.
        for line in stdin_data.splitlines(keepends=True):
            os.write(stdin_master, line)
        os.write(stdin_master, b"\x04")
    elif "stdin_generate" in case:
        stdin.close()
    elif "interrupt" in case:
        process.stdin.write(stdin_data)
        process.stdin.flush()
        out = wait_for_lines(process.stdout, case["interrupt"]["after_lines"], b"")
        process.send_signal(getattr(signal, "SIG" + case["interrupt"]["signal"]))
    else:
        # Standard input is fed from a thread, so a large input cannot block
        # against a full output pipe.
        def feed():
            try:
                process.stdin.write(stdin_data)
                process.stdin.close()
            except BrokenPipeError:
                pass
        feeder = threading.Thread(target=feed)
        feeder.start()

    readers = {}
    def collect(name, stream):
        readers[name] = stream.read()
    threads = []
    for name, stream in (("out", process.stdout), ("err", process.stderr)):
        if stream is not None:
            thread = threading.Thread(target=collect, args=(name, stream))
            thread.start()
            threads.append(thread)
    if case.get("stderr_tty"):
        thread = threading.Thread(target=lambda: readers.__setitem__("err", read_terminal(stderr_master)))
        thread.start()
        threads.append(thread)

    deadline = time.monotonic() + PATIENCE_SECONDS
    while True:
        pid, status, usage = os.wait4(process.pid, os.WNOHANG)
        if pid:
            break
        if time.monotonic() > deadline:
            process.kill()
            raise CaseFailure("still running after %d s" % PATIENCE_SECONDS)
        time.sleep(0.01)
    process.returncode = os.waitstatus_to_exitcode(status)
    if "interrupt" in case:
        process.stdin.close()
    elif process.stdin is not None:
        feeder.join()
    for thread in threads:
        thread.join()
    if case.get("stdin_tty"):
        os.close(stdin_master)
    if case.get("stderr_tty"):
        os.close(stderr_master)
    return process.returncode, out + readers.get("out", b""), readers.get("err", b""), usage.ru_maxrss


def run_case(program, case_dir, version, memory_limits):
    with open(os.path.join(case_dir, "case.json"), encoding="utf-8") as f:
        case = json.load(f)

    expected_stdout = None
    stdout_path = os.path.join(case_dir, "stdout")
    if os.path.exists(stdout_path):
        with open(stdout_path, "rb") as f:
            expected_stdout = f.read().replace(b"@PROJECT_VERSION@", version.encode())
    elif "stdout_contains" not in case and "stdout_to" not in case:
        expected_stdout = b""

    stdin_data = b""
    if "stdin" in case:
        with open(os.path.join(case_dir, case["stdin"]), "rb") as f:
            stdin_data = f.read()

    if "max_rss_mib" in case and not memory_limits:
        return "skipped: peak memory is not measured in this build (sanitizers or an emulator)"

    args = [os.fsencode(a) for a in case["args"]]
    peaks = []
    for extra in case.get("variants", [[]]):
        command = [os.fsencode(program)] + [os.fsencode(a) for a in extra] + args
        status, out, err, peak_kib = run_once(case, command, case_dir, stdin_data)
        label = " ".join(show(a) for a in command[1:])[:300]
        if status != case["exit"]:
            raise CaseFailure("%s: exit status %d, expected %d\nstderr: %s" % (label, status, case["exit"], show(err)))
        if expected_stdout is not None and out != expected_stdout:
            raise CaseFailure("%s: standard output differs\n--- got\n%s--- expected\n%s"
                              % (label, show(out[:20000]), show(expected_stdout[:20000])))
        for part in parts(case, "stdout_contains"):
            if part not in out:
                raise CaseFailure("%s: standard output lacks %r\n%s" % (label, part, show(out[:20000])))
        if "stderr" in case:
            if err != case["stderr"].encode():
                raise CaseFailure("%s: standard error %r, expected %r" % (label, show(err), case["stderr"]))
        elif "stderr_contains" in case:
            for part in parts(case, "stderr_contains"):
                if part not in err:
                    raise CaseFailure("%s: standard error lacks %r\n%s" % (label, part, show(err)))
        elif err:
            raise CaseFailure("%s: unexpected standard error\n%s" % (label, show(err)))
        for part in parts(case, "stderr_lacks"):
            if part in err:
                raise CaseFailure("%s: standard error holds %r\n%s" % (label, part, show(err)))
        if "max_rss_mib" in case and peak_kib > case["max_rss_mib"] * 1024:
            raise CaseFailure("%s: peak memory %.0f MiB, at most %d MiB allowed"
                              % (label, peak_kib / 1024, case["max_rss_mib"]))
        peaks.append(peak_kib)
    return "ok" + ("" if "max_rss_mib" not in case else " (peak memory %.0f MiB)" % (max(peaks) / 1024))


def main():
    program, fixtures, results, version = sys.argv[1:5]
    memory_limits = "--no-memory-limits" not in sys.argv[5:]
    os.makedirs(results, exist_ok=True)
    for old in os.listdir(results):
        os.unlink(os.path.join(results, old))
    names = sorted(n for n in os.listdir(fixtures) if os.path.exists(os.path.join(fixtures, n, "case.json")))

    def run(name):
        try:
            outcome = run_case(program, os.path.join(fixtures, name), version, memory_limits)
        except CaseFailure as failure:
            outcome = "FAIL: " + str(failure)
        except Exception as error:  # a broken case must not hide the others
            outcome = "FAIL: %s: %s" % (type(error).__name__, error)
        with open(os.path.join(results, name), "w", encoding="utf-8") as f:
            f.write(outcome + "\n")
        return outcome

    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        outcomes = dict(zip(names, pool.map(run, names)))
    failed = sorted(n for n, o in outcomes.items() if o.startswith("FAIL"))
    print("%d cases: %d failed%s" % (len(names), len(failed), (": " + ", ".join(failed)) if failed else ""))


if __name__ == "__main__":
    main()
