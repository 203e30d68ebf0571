#!/usr/bin/env python3
"""Writes random sheets with ladder-calc --jsonl's answers, one JSON object a
line: {"ratings", "statuses", "rows", "error"}, for tests in other languages.
Integers beyond 2^53 are written as {"bigint": "digits"}.

usage: write_reference.py LADDER_CALC COUNT [SEED]"""

import json
import sys

import random_sheets


def portable(rating):
    if isinstance(rating, int) and abs(rating) > 2**53:
        return {"bigint": str(rating)}
    return rating


def main():
    ladder_calc, count = sys.argv[1], int(sys.argv[2])
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 21
    sheets = random_sheets.random_sheets(count, seed)
    answers = random_sheets.cli_answers(ladder_calc, sheets)
    out = sys.stdout
    for (ratings, statuses), (rows, error) in zip(sheets, answers):
        out.write(json.dumps({"ratings": [portable(r) for r in ratings], "statuses": statuses, "rows": rows,
                              "error": error}, ensure_ascii=False) + "\n")


if __name__ == "__main__":
    main()
