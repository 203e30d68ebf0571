#!/usr/bin/env python3
"""A CSV batch gives every row the answer the JSON Lines batch gives the same
sheet, keeps every column as it came (quoted fields with commas, quotes and
line breaks included), and answers the same whatever the number of threads.
Enough rows to cross many input chunks, so rows split between chunks too."""

import csv
import io
import json
import random
import subprocess
import sys

ROWS = 20000
RESULTS = ["%s%d" % (name, row) for row in range(1, 5) for name in ("win", "loss", "prob")] + ["error"]


def rating_text(rng):
    kind = rng.random()
    if kind < 0.6:
        return str(max(0, int(rng.gauss(1500, 300))))
    if kind < 0.7:
        return ""  # left out: "0"
    if kind < 0.8:
        return "$%X" % rng.randrange(0, 1 << 32)
    return rng.choice(["abc", " 1500", "1 500", "20000", "-20000", "ç", "0", "+0012", '1"2', "1,2"])


def note(rng):
    return rng.choice(["", "plain", "a, b", 'say "hi"', "two\nlines", "crlf\r\ninside", " spaced ", "ç★"])


def main():
    program = sys.argv[1]
    rng = random.Random(7)
    header = ["game", "note", "rating1", "rating2", "rating3", "rating4", "status1", "status2", "status3", "status4"]
    rows = []
    for game in range(ROWS):
        players = rng.choice([2, 2, 3, 4])
        ratings = [rating_text(rng) for _ in range(players)] + [""] * (4 - players)
        statuses = [rng.choice(["", "0", "1"]) for _ in range(4)]
        rows.append([str(game), note(rng)] + ratings + statuses)
    text = io.StringIO()
    csv.writer(text, lineterminator="\n").writerows([header] + rows)
    data = text.getvalue().encode()

    answers = {}
    for jobs in ("1", "2", "4"):
        run = subprocess.run([program, "-j", jobs, "--csv"], input=data, capture_output=True, timeout=600)
        if run.returncode != 0 or run.stderr:
            sys.exit("-j %s: exit status %d, stderr %r" % (jobs, run.returncode, run.stderr))
        answers[jobs] = run.stdout
    if answers["2"] != answers["1"] or answers["4"] != answers["1"]:
        sys.exit("the answers depend on the number of threads")

    out = list(csv.reader(io.StringIO(answers["1"].decode(), newline="")))
    if out[0] != header + RESULTS or len(out) != ROWS + 1:
        sys.exit("header %r and %d rows" % (out[0], len(out) - 1))
    sheets = [{"ratings": [t or "0" for t in row[2:6]], "status": [1 if s == "1" else 0 for s in row[6:10]]}
              for row in rows]
    lines = "".join(json.dumps(s) + "\n" for s in sheets).encode()
    run = subprocess.run([program, "--jsonl"], input=lines, capture_output=True, timeout=600, check=True)
    for number, (row, got, line) in enumerate(zip(rows, out[1:], run.stdout.decode().splitlines()), 2):
        if got[:len(header)] != row:
            sys.exit("row %d: columns %r, given %r" % (number, got[:len(header)], row))
        answer = json.loads(line)
        want = []
        for result in answer["rows"]:
            want += result if result is not None else ["", "", ""]
        want.append(answer["error"] or "")
        if got[len(header):] != want:
            sys.exit("row %d: results %r, the JSON Lines batch %r" % (number, got[len(header):], want))
    print("ok")


if __name__ == "__main__":
    main()
