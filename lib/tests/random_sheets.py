"""Random sheets for the bindings' comparison with ladder-calc, and
ladder-calc's own answers for them (the reference).

A sheet is (ratings, statuses): one to four ratings, each a text as typed or
an integer of any size, and zero to four statuses (or None for none given).
The mix holds duels and groups, both statuses, hexadecimal and signed texts,
texts that do not convert (blanks, letters, other scripts, quotes, very long
ones), integers beyond 32 bits, rating gaps wide enough to overflow, and
sheets without a match.
"""

import json
import os
import random
import subprocess

BAD_TEXTS = ["", " ", "-", "+", "$", "abc", "1 500", "1500 ", "15OO", "1.500", "1e3", "0x5DC", "--1500",
             "-$5DC", "$-5", "\t1500", "2147483648", "-2147483648", "$100000000", "$G", "\u0661\u0665",
             "\uff11\uff12", "caf\u00e9", "\U0001F3B2", "'quoted'", '"', "\\", "%s%d", "50%", "\u00a0"
             "1500"]


def rating_text(rng):
    roll = rng.random()
    value = rng.choices([rng.randint(0, 3000), rng.randint(-40000, 40000), rng.randint(-2**31, 2**31 - 1)],
                        weights=[90, 7, 3])[0]
    if roll < 0.06:
        return rng.choice(BAD_TEXTS)
    if roll < 0.065:
        return rng.choice("x\u00e9\U0001F3B2") * rng.choice([10, 1000, 4065, 4066, 5000])
    if roll < 0.09:
        return "$%X" % (value & 0xFFFFFFFF) if rng.random() < 0.5 else "$%08x" % (value & 0xFFFFFFFF)
    if roll < 0.11:
        return rng.choice([" ", "  ", "+", "0", "00"]) + str(abs(value))
    return str(value)


def rating_integer(rng):
    roll = rng.random()
    if roll < 0.03:
        return rng.choice([2**31, -2**31, -2**31 - 1, 10**20, -10**19, 2**31 - 1])
    if roll < 0.15:
        return rng.randint(-40000, 40000)
    return rng.randint(0, 3000)


def random_sheet(rng):
    count = rng.choice([1, 2, 2, 2, 3, 4, 4])
    ratings = [rating_text(rng) if rng.random() < 0.6 else rating_integer(rng) for _ in range(count)]
    if rng.random() < 0.04:
        # Far apart: an overflow in a later row, the earlier ones written.
        ratings = [rng.randint(15000, 50000), 0] + ratings[2:]
    elif count == 4 and rng.random() < 0.05:
        # No match: row 3 rated 0 while row 4 is not.
        ratings[2] = rng.choice([0, "0", "00", "$0"])
    statuses = None
    if rng.random() < 0.8:
        statuses = [rng.randint(0, 1) for _ in range(rng.randint(0, 4))]
    return ratings, statuses


def random_sheets(count, seed=21):
    rng = random.Random(seed)
    return [random_sheet(rng) for _ in range(count)]


def jsonl_line(sheet):
    ratings, statuses = sheet
    line = {"ratings": ratings}
    if statuses is not None:
        line["status"] = statuses
    return json.dumps(line, ensure_ascii=False)


def cli_answers(ladder_calc, sheets, runner=()):
    """ladder-calc --jsonl's answers: per sheet (rows, error), rows four
    entries of None or [win, loss, prob] texts, error None or the message."""
    data = "".join(jsonl_line(s) + "\n" for s in sheets).encode()
    out = subprocess.run([*runner, ladder_calc, "--jsonl", "-j", "1"], input=data, capture_output=True,
                         check=True).stdout
    answers = []
    for line in out.decode().splitlines():
        answer = json.loads(line)
        answers.append((answer["rows"], answer["error"]))
    if len(answers) != len(sheets):
        raise RuntimeError("ladder-calc answered %d of %d sheets" % (len(answers), len(sheets)))
    return answers



def outcome_of(error, rows=None):
    """The run's kind as the bindings name it: None (completed), "conversion",
    "overflow" or, given ladder-calc's rows, "no row" for a run without a
    failure that wrote none."""
    if error is None:
        return "no row" if rows is not None and not any(rows) else None
    return "overflow" if error == "Floating point overflow" else "conversion"


def known_runs():
    """The whole runs of known_runs.tsv, shared with the C and npm tests: each
    a dict of ratings (texts, and ints for "i:"), statuses, rows (per row
    (win, loss, percent) or None when not written), outcome ("completed",
    "no_row", "conversion" or "overflow"), failed_row and message."""
    runs = []
    with open(os.path.join(os.path.dirname(__file__), "known_runs.tsv"), encoding="utf-8") as table:
        for line in table:
            if line.startswith("#") or not line.strip("\n"):
                continue
            fields = line.rstrip("\n").split("\t")
            rows = []
            for text in fields[8:12]:
                if text == "-":
                    rows.append(None)
                else:
                    win, loss, percent = text.split(" ")
                    rows.append((int(win), int(loss), int(percent.rstrip("%"))))
            runs.append({
                "ratings": [int(r[2:]) if r.startswith("i:") else r[2:] for r in fields[:4]],
                "statuses": [int(s) for s in fields[4:8]],
                "rows": rows,
                "outcome": fields[12],
                "failed_row": int(fields[13]),
                "message": fields[14],
            })
    return runs


#: ladder-calc's words for a sheet without a match, which the bindings give
#: as the message of their "no row evaluated" outcome.
NO_ROW_EVALUATED = next(run["message"] for run in known_runs() if run["outcome"] == "no_row")
