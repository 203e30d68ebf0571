#!/usr/bin/env python3
"""The Python module's goals: process_many on a season of sheets against
ladder-calc --jsonl -j 1 on the same sheets (CPU time, best of the rounds,
taken in alternation), and one process call against the C call it wraps.

usage: bindings_python.py LADDER_CALC SHEETS_JSONL C_CALL_BENCH [ROUNDS]"""

import json
import resource
import subprocess
import sys
import time

import vantrel_ladder


def child_cpu():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def cli_seconds(calc, path):
    before = child_cpu()
    with open(path, "rb") as sheets, open("/dev/null", "wb") as sink:
        subprocess.run([calc, "--jsonl", "-j", "1", path], stdin=sheets, stdout=sink, check=True)
    return child_cpu() - before


def main():
    calc, path, c_bench = sys.argv[1], sys.argv[2], sys.argv[3]
    rounds = int(sys.argv[4]) if len(sys.argv) > 4 else 3
    ratings, statuses = [], []
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            sheet = json.loads(line)
            ratings.append(sheet["ratings"])
            statuses.append(sheet.get("status"))
    cli, many = [], []
    for _ in range(rounds):
        cli.append(cli_seconds(calc, path))
        start = time.process_time()
        result = vantrel_ladder.process_many(ratings, statuses)
        many.append(time.process_time() - start)
    failed = int((result.outcome != 0).sum())
    print("process_many: %d sheets (%d failed) in %.3f s CPU; ladder-calc --jsonl -j 1: %.3f s; ratio %.2f (goal <= 1.5)"
          % (len(ratings), failed, min(many), min(cli), min(many) / min(cli)))

    c_calls = dict(line.split() for line in subprocess.run([c_bench, "1000000"], capture_output=True, text=True,
                                                            check=True).stdout.splitlines())
    shapes = {"duel-texts": (["1200", "1000"], [1, 0]), "group-texts": (["1500", "1400", "1300", "1200"], [0, 1, 0, 1]),
              "duel-ints": ([1200, 1000], None)}
    for name, (sheet_ratings, sheet_statuses) in shapes.items():
        calls = 300000
        process = vantrel_ladder.process
        for _ in range(calls // 10):
            process(sheet_ratings, sheet_statuses)
        start = time.process_time()
        for _ in range(calls):
            process(sheet_ratings, sheet_statuses)
        python_ns = (time.process_time() - start) / calls * 1e9
        c_ns = float(c_calls[name])
        print("process %-11s %6.0f ns, the C call %6.0f ns: %5.0f ns above (goal <= 5000)"
              % (name, python_ns, c_ns, python_ns - c_ns))


if __name__ == "__main__":
    main()
