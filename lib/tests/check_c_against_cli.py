#!/usr/bin/env python3
"""The C interface against ladder-calc --jsonl on random sheets: the same rows
written, the same texts and numbers, the same failures with the same messages,
through vantrel_ladder_process one sheet at a time and through
vantrel_ladder_process_many.

usage: check_c_against_cli.py LADDER_CALC LADDER_DRIVER [COUNT]"""

import subprocess
import sys

import random_sheets

KINDS = {0: None, 1: "conversion", 2: "overflow", 4: "no row"}


def driver_line(sheet):
    ratings, statuses = sheet
    ratings = list(ratings) + ["0"] * (4 - len(ratings))
    statuses = list(statuses or []) + [0] * (4 - len(statuses or []))
    fields = []
    for r in ratings:
        if isinstance(r, int) and -2**31 <= r < 2**31:
            fields.append("i%d" % r)
        else:
            fields.append("t" + str(r).encode().hex())
    return "\t".join(fields + [str(s) for s in statuses]) + "\n"


def main():
    ladder_calc, driver = sys.argv[1], sys.argv[2]
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 100000
    sheets = random_sheets.random_sheets(count)
    answers = random_sheets.cli_answers(ladder_calc, sheets)
    data = "".join(driver_line(s) for s in sheets).encode()
    kinds = {"conversion": 0, "overflow": 0, "no row": 0, None: 0}
    for mode in ([], ["--many"]):
        out = subprocess.run([driver, *mode], input=data, capture_output=True, check=True).stdout.decode()
        lines = out.splitlines()
        assert len(lines) == count, (len(lines), count)
        for i, (line, (rows, error)) in enumerate(zip(lines, answers)):
            fields = line.split("\t")
            outcome, message = int(fields[0]), bytes.fromhex(fields[6]).decode()
            got_rows = []
            for field in fields[2:6]:
                if field == "-":
                    got_rows.append(None)
                    continue
                win, loss, percent, win_text, loss_text, prob_text = field.split(",")
                assert [win_text, loss_text, prob_text] == [win, loss, percent + "%"], line
                got_rows.append([win_text, loss_text, prob_text])
            want_kind = random_sheets.outcome_of(error, rows)
            want_message = random_sheets.NO_ROW_EVALUATED if want_kind == "no row" else error or ""
            if got_rows != rows or KINDS[outcome] != want_kind or want_message != message:
                print("sheet %d %r: C gave %r %r %r, ladder-calc %r %r" %
                      (i + 1, sheets[i], KINDS[outcome], got_rows, message, rows, error), file=sys.stderr)
                return 1
            if not mode:
                kinds[want_kind] += 1
    # The sheets must hold both kinds of failure, or the check proves little.
    assert kinds["conversion"] > count // 50 and kinds["overflow"] > count // 100 and kinds["no row"] > 0, kinds
    print("%d sheets identical to ladder-calc (%d conversion failures, %d overflows, %d without a row)" %
          (count, kinds["conversion"], kinds["overflow"], kinds["no row"]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
