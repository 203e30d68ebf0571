#!/usr/bin/env python3
"""A batch gives every sheet the answer a single-sheet run gives it, in order,
whatever the number of threads."""

import json
import random
import subprocess
import sys

LINES = 20000  # several input chunks, so the threads share the work
SAMPLES = 60


def rating_text(rng):
    kind = rng.random()
    if kind < 0.55:
        return str(max(0, int(rng.gauss(1500, 300))))
    if kind < 0.65:
        return "0"
    if kind < 0.72:
        return "$%X" % rng.randrange(0, 1 << 32)
    if kind < 0.80:
        return str(rng.randrange(-2**31 + 1, 2**31))
    if kind < 0.88:
        return str(rng.choice([20000, -20000, 15293, 4937, 2400, 2399]))
    return rng.choice(["", " ", "abc", "1 500", "+-1", "0x5DC", "ç", "-$5DC", "2147483648", " +0012"])


def sheet(rng):
    line = {}
    if rng.random() < 0.95:
        line["ratings"] = [rating_text(rng) for _ in range(rng.randint(0, 4))]
    if rng.random() < 0.6:
        line["status"] = [rng.randint(0, 1) for _ in range(rng.randint(0, 4))]
    return line


def run_batch(program, jobs, data):
    run = subprocess.run([program, "-j", jobs, "--jsonl"], input=data, capture_output=True, timeout=600)
    if run.returncode != 0 or run.stderr:
        sys.exit("-j %s: exit status %d, stderr %r" % (jobs, run.returncode, run.stderr))
    return run.stdout.decode().split("\n")[:-1]


def main():
    program = sys.argv[1]
    rng = random.Random(4)
    sheets = [sheet(rng) for _ in range(LINES)]
    data = "".join(json.dumps(s, ensure_ascii=rng.random() < 0.5) + "\n" for s in sheets).encode()

    single_thread = run_batch(program, "1", data)
    if len(single_thread) != LINES:
        sys.exit("%d output lines for %d input lines" % (len(single_thread), LINES))
    for jobs in ("2", "4"):
        if run_batch(program, jobs, data) != single_thread:
            sys.exit("-j %s answers differently from -j 1" % jobs)

    for index in rng.sample(range(LINES), SAMPLES):
        s = sheets[index]
        ratings = s.get("ratings", [])
        more = [str(row + 1) for row, status in enumerate(s.get("status", [])) if status == 1]
        command = [program, "--json"] + (["-m", ",".join(more)] if more else []) + ["--"] + (ratings or ["0"])
        run = subprocess.run(command, capture_output=True, timeout=60)
        answer = json.loads(single_thread[index])
        if run.stdout.decode().rstrip("\n") != single_thread[index]:
            sys.exit("line %d %s: batch %s, single sheet %s" % (index + 1, s, single_thread[index], run.stdout))
        if run.returncode != (1 if answer["error"] is not None else 0):
            sys.exit("line %d: single-sheet exit status %d for %s" % (index + 1, run.returncode, answer))
    print("ok")


if __name__ == "__main__":
    main()
