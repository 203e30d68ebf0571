#!/usr/bin/env python3
"""--jsonl --numbers answers every line as --jsonl does, in numbers: sheets
whose ratings all convert take their match alone there, without the texts
the full run writes, and must come out alike, overflows and sheets without
a match among them."""

import json
import random
import subprocess
import sys

LINES = 60000


def rating(rng):
    kind = rng.random()
    if kind < 0.45:
        return str(max(0, int(rng.gauss(1500, 300))))
    if kind < 0.55:
        return max(0, int(rng.gauss(1500, 300)))  # a JSON integer
    if kind < 0.62:
        return rng.choice(["0", 0, "00", "-0"])
    if kind < 0.68:
        return rng.choice(["$%X" % rng.randrange(0, 1 << 32), " %d" % rng.randrange(0, 3000), "+12", "0012"])
    if kind < 0.78:
        return str(rng.randrange(-2**31, 2**31))
    if kind < 0.92:
        return rng.choice([20000, -20000, 15292, 15293, -4936, -4937, 2400, 2399, -1973200, 2**31 - 1,
                           -2**31 + 1, -2**31, 2**31])
    return rng.choice(["", " ", "abc", "1 500", "0x5DC", "-2147483648", "2147483648", "ç"])


def sheet(rng):
    line = {}
    if rng.random() < 0.1:
        line["game"] = rng.randrange(1000)
    ratings = [rating(rng) for _ in range(rng.randint(1, 4))]
    if len(ratings) == 4 and rng.random() < 0.1:
        ratings[2] = 0  # no match
    line["ratings"] = ratings
    if rng.random() < 0.7:
        line["status"] = [rng.randint(0, 1) for _ in range(rng.randint(0, 4))]
    return line


def run(program, data, *options):
    done = subprocess.run([program, "--jsonl", *options], input=data, capture_output=True, timeout=600)
    if done.returncode != 0 or done.stderr:
        sys.exit("%s: exit status %d, stderr %r" % (options, done.returncode, done.stderr))
    return done.stdout.decode().split("\n")[:-1]


def main():
    program = sys.argv[1]
    rng = random.Random(9)
    sheets = [sheet(rng) for _ in range(LINES)]
    data = "".join(json.dumps(s) + "\n" for s in sheets).encode()
    texts = run(program, data, "-j", "1")
    numbers = run(program, data, "--numbers", "-j", "1")
    if len(texts) != LINES or len(numbers) != LINES:
        sys.exit("%d and %d output lines for %d input lines" % (len(texts), len(numbers), LINES))
    if run(program, data, "--numbers", "-j", "2") != numbers:
        sys.exit("--numbers -j 2 answers differently from -j 1")
    kinds = {"completed": 0, "overflow after a row": 0, "no match": 0, "conversion": 0}
    for index, (text_line, number_line) in enumerate(zip(texts, numbers)):
        want = json.loads(text_line)
        want["rows"] = [None if r is None else [int(r[0]), int(r[1]), int(r[2].rstrip("%"))] for r in want["rows"]]
        got = json.loads(number_line)
        if got != want or list(got) != list(want):
            sys.exit("line %d %s: --numbers %s, --jsonl %s" % (index + 1, sheets[index], number_line, text_line))
        error, rows = want["error"], want["rows"]
        if error is None:
            kinds["completed" if rows[0] else "no match"] += 1
        elif error == "Floating point overflow":
            kinds["overflow after a row"] += rows[0] is not None
        else:
            kinds["conversion"] += 1
    if not all(kinds.values()):
        sys.exit("sheets of every kind expected: %s" % kinds)
    print("ok", kinds)


if __name__ == "__main__":
    main()
