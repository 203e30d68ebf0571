#!/usr/bin/env python3
"""The Python module's goals: process_many on a season of sheets against
ladder-calc --jsonl -j 1 on the same sheets (CPU time, best of the rounds,
taken in alternation); on the same season with integer ratings, NumPy arrays
against lists (goal <= 1) and against ladder-calc --jsonl --numbers -j 1
(goal <= 1.2); and one process call against the C call it wraps.

usage: bindings_python.py LADDER_CALC SHEETS_JSONL C_CALL_BENCH [ROUNDS]"""

import json
import os
import random
import resource
import subprocess
import sys
import tempfile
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


def cli_numbers_seconds(calc, path):
    before = child_cpu()
    with open("/dev/null", "wb") as sink:
        subprocess.run([calc, "--jsonl", "--numbers", "-j", "1", path], stdout=sink, check=True)
    return child_cpu() - before


def integer_season(count):
    # As generate_sheets.py draws them, every rating an integer.
    rng = random.Random(1)
    ratings, statuses = [], []
    for _ in range(count):
        players = rng.choices([2, 3, 4], weights=[60, 15, 25])[0]
        level = rng.gauss(1500, 300)
        ratings.append([max(1, int(rng.gauss(level, 120))) for _ in range(players)])
        statuses.append([int(rng.random() < 0.4) for _ in range(players)] if rng.random() < 0.7 else None)
    return ratings, statuses


def integer_goals(calc, count, rounds):
    import numpy

    ratings, statuses = integer_season(count)
    rating_array = numpy.zeros((count, 4), dtype=numpy.int32)
    status_array = numpy.zeros((count, 4), dtype=numpy.uint8)
    for i, (sheet, status) in enumerate(zip(ratings, statuses)):
        rating_array[i, :len(sheet)] = sheet
        if status:
            status_array[i, :len(status)] = status
    wide_ratings, wide_statuses = rating_array.astype(numpy.int64), status_array.astype(numpy.int64)
    with tempfile.NamedTemporaryFile("w", suffix=".jsonl", delete=False) as out:
        for sheet, status in zip(ratings, statuses):
            out.write(json.dumps({"ratings": sheet, "status": status} if status else {"ratings": sheet}) + "\n")
    try:
        times = {"cli": [], "lists": [], "int32": [], "int64": []}
        for _ in range(rounds):
            times["cli"].append(cli_numbers_seconds(calc, out.name))
            for name, args in (("lists", (ratings, statuses)), ("int32", (rating_array, status_array)),
                               ("int64", (wide_ratings, wide_statuses))):
                start = time.process_time()
                result = vantrel_ladder.process_many(*args)
                times[name].append(time.process_time() - start)
                assert int((result.outcome != 0).sum()) == 0
    finally:
        os.unlink(out.name)
    best = {name: min(t) for name, t in times.items()}
    print("process_many on %d integer sheets: lists %.3f s, NumPy int32 %.3f s, int64 %.3f s CPU; "
          "ladder-calc --jsonl --numbers -j 1: %.3f s" % (count, best["lists"], best["int32"], best["int64"], best["cli"]))
    print("  NumPy int32 / lists %.2f (goal <= 1), int64 / lists %.2f; int32 / ladder-calc %.2f, "
          "int64 / ladder-calc %.2f (goal <= 1.2)" % (best["int32"] / best["lists"], best["int64"] / best["lists"],
                                                   best["int32"] / best["cli"], best["int64"] / best["cli"]))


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

    integer_goals(calc, len(ratings), rounds)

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
