#!/usr/bin/env python3
"""Writes sheets for ladder-calc --jsonl (or --csv): a season of ladder games.

Most lines are two-player games (Duel), the rest three- or four-player
knockouts (Group). The ladder matches players of similar strength: each game
draws a level around the ladder's usual range and its players near it. Players
are marked as having played more than 30 games now and then, and a few ratings
are mistyped so that the conversion fails. Deterministic for a given seed:
the CSV form holds the same sheets as the JSON Lines form, a row per line
with the columns rating1..rating4 and status1..status4 (empty when left out,
so a mistyped empty rating is a missing one there).
"""

import argparse
import json
import random
import sys


def rating_text(rng, level):
    value = max(1, int(rng.gauss(level, 120)))
    roll = rng.random()
    if roll < 0.005:
        return rng.choice(["", "15OO", "1 500", "abc", "1.500"])  # typing mistakes
    if roll < 0.015:
        return "$%X" % value  # hexadecimal, as the calculator accepts
    if roll < 0.02:
        return " %d" % value
    return str(value)


def sheet(rng):
    players = rng.choices([2, 3, 4], weights=[60, 15, 25])[0]
    level = rng.gauss(1500, 300)
    ratings = [rating_text(rng, level) for _ in range(players)]
    line = {"ratings": ratings}
    if rng.random() < 0.7:
        line["status"] = [int(rng.random() < 0.4) for _ in range(players)]
    return line


def csv_field(text):
    if any(c in text for c in ',"\r\n'):
        return '"' + text.replace('"', '""') + '"'
    return text


def csv_row(line):
    ratings = line["ratings"] + [""] * (4 - len(line["ratings"]))
    statuses = [str(s) for s in line.get("status", [])]
    statuses += [""] * (4 - len(statuses))
    return ",".join(csv_field(t) for t in ratings + statuses)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("count", type=int, help="number of lines")
    parser.add_argument("--seed", type=int, default=1, help="random seed (default 1)")
    parser.add_argument("--csv", action="store_true", help="write CSV instead of JSON Lines")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    out = sys.stdout
    if args.csv:
        out.write("rating1,rating2,rating3,rating4,status1,status2,status3,status4\n")
        encode = csv_row
    else:
        encode = json.JSONEncoder(ensure_ascii=False, separators=(", ", ": ")).encode
    batch = []
    for _ in range(args.count):
        batch.append(encode(sheet(rng)))
        if len(batch) == 10000:
            out.write("\n".join(batch) + "\n")
            batch.clear()
    if batch:
        out.write("\n".join(batch) + "\n")


if __name__ == "__main__":
    main()
