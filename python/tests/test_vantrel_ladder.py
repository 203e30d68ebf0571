"""vantrel_ladder against known runs and against ladder-calc --jsonl."""

import ctypes
import ctypes.util
import concurrent.futures
import os
import pickle
import subprocess
import sys

import numpy as np
import pytest

import random_sheets
import vantrel_ladder
from vantrel_ladder import ConversionError, FloatOverflowError, LadderError, Outcome, Row, process, process_many


def row(win, loss, percent):
    return Row(win, loss, percent, (str(win), str(loss), "%d%%" % percent))


KNOWN = random_sheets.known_runs()
ERRORS = {"conversion": ConversionError, "overflow": FloatOverflowError}


@pytest.mark.parametrize("run", KNOWN, ids=[" ".join(map(str, run["ratings"])) for run in KNOWN])
def test_known_runs(run):
    rows = [None if r is None else row(*r) for r in run["rows"]]
    many = process_many([run["ratings"]], [run["statuses"]])
    if run["outcome"] in ERRORS:
        with pytest.raises(ERRORS[run["outcome"]]) as caught:
            process(run["ratings"], run["statuses"])
        assert caught.value.message == run["message"] == str(caught.value)
        assert caught.value.rows == rows and caught.value.row == run["failed_row"]
        kind = 1 if run["outcome"] == "conversion" else 2
        assert (many.outcome[0], many.failed_row[0], many.messages, many.rows(0)) == \
            (kind, run["failed_row"], [run["message"]], rows)
        return
    outcome = Outcome.NO_ROW_EVALUATED if run["outcome"] == "no_row" else Outcome.COMPLETED
    message = run["message"] or None
    assert process(run["ratings"], run["statuses"]) == (rows, outcome, message)
    assert many.rows(0) == rows and many.outcome[0] == outcome and many.messages == [message]


@pytest.mark.parametrize("ratings, statuses, rows", [
    (["0"], None, [row(25, 25, 50), row(25, 25, 50), None, None]),
    ([1200, 1000], [1, 1], [row(7, 22, 76), row(22, 7, 24), None, None]),
])
def test_short_sheets_are_the_fresh_sheet_beyond(ratings, statuses, rows):
    assert process(ratings, statuses) == (rows, Outcome.COMPLETED, None)
    assert process_many([ratings], None if statuses is None else [statuses]).rows(0) == rows


def test_failure_kinds_are_the_standard_ones():
    assert issubclass(ConversionError, ValueError) and issubclass(FloatOverflowError, ArithmeticError)
    assert issubclass(ConversionError, LadderError) and issubclass(FloatOverflowError, LadderError)


def process_or_failure(ratings):
    try:
        return process(ratings)
    except LadderError as failure:
        return failure


@pytest.mark.parametrize("ratings", [["1000", "abc"], ["20000", "0"]])
def test_failures_cross_into_other_processes(ratings):
    failure = process_or_failure(ratings)
    copy = pickle.loads(pickle.dumps(failure))
    assert (type(copy), copy.message, copy.rows, copy.row, str(copy)) == \
        (type(failure), failure.message, failure.rows, failure.row, str(failure))
    with concurrent.futures.ProcessPoolExecutor(1) as pool:
        assert str(pool.submit(process_or_failure, ratings).result()) == failure.message
        with pytest.raises(type(failure)) as caught:
            pool.submit(process, ratings).result()
    assert (caught.value.message, caught.value.rows, caught.value.row) == (failure.message, failure.rows, failure.row)


@pytest.mark.parametrize("ratings, statuses, error", [
    ([], None, ValueError),
    (["1", "2", "3", "4", "5"], None, ValueError),
    ([1.5], None, TypeError),
    ([True], None, TypeError),
    ([None], None, TypeError),
    ("1200", None, TypeError),
    (["1"], [2], ValueError),
    (["1"], [0, 0, 0, 0, 0], ValueError),
    (["1"], ["1"], TypeError),
    (["1\x002"], None, ValueError),
])
def test_wrong_arguments(ratings, statuses, error):
    with pytest.raises(error):
        process(ratings, statuses)


# Wrong sheets in a batch: (ratings, statuses, error, message); the message
# names the first wrong sheet by its index.
WRONG_BATCHES = [
    ([["1"], [True]], None, TypeError, "sheet at index 1: a rating is a text or an integer, not bool"),
    ([["1"], ["2"]], [[0], [True]], TypeError, "sheet at index 1: a status is 0 or 1, not bool"),
    ([["1"], ["2"]], [[0], [np.True_]], TypeError, "sheet at index 1: a status is 0 or 1, not numpy.bool_"),
    ([["1"], ["2"]], np.array([[False], [True]]), TypeError, "sheet at index 0: a status is 0 or 1, not bool"),
    ([["1"], ["2"], ["3"]], [None, [0], [0, 2]], ValueError, "sheet at index 2: a status is 0 or 1, not 2"),
    ([["1"]], [[2**64]], ValueError, "sheet at index 0: a status is 0 or 1, not 18446744073709551616"),
    ([["1"]], np.array([[2**63]], dtype=np.uint64), ValueError,
     "sheet at index 0: a status is 0 or 1, not 9223372036854775808"),
    ([["1"], ["2"], [1.5]], None, TypeError, "sheet at index 2: a rating is a text or an integer, not float"),
    ([["1"], "12"], None, TypeError, "sheet at index 1: ratings is a sequence of ratings, not one text"),
    ([["1"], 7], None, TypeError, "sheet at index 1: ratings must be a sequence"),
    ([["1"], []], None, ValueError, "sheet at index 1: one to four ratings"),
    ([["1"], ["1\x00"]], None, ValueError, "sheet at index 1: a rating text holds a NUL character"),
]


@pytest.mark.parametrize("ratings, statuses, error, message", WRONG_BATCHES)
def test_wrong_batches(ratings, statuses, error, message):
    with pytest.raises(error) as caught:
        process_many(ratings, statuses)
    assert str(caught.value) == message


def test_unsigned_arrays_beyond_63_bits():
    # Read as they are, not as negative ratings: a rating beyond 32 bits fails
    # to convert, as ladder-calc's does.
    ratings = np.array([[1200, 1000], [2**63, 1000], [2**64 - 1, 0]], dtype=np.uint64)
    many = process_many(ratings)
    assert list(many.outcome) == [0, 1, 1]
    assert many.messages[1:] == ["'9223372036854775808' is not a valid integer value",
                                 "'18446744073709551615' is not a valid integer value"]
    assert many.rows(0) == process([1200, 1000]).rows
    # Any integer type, any order of the rows in memory.
    for kind in (np.int8, np.int16, np.uint16, np.int32, np.uint32):
        small = np.array([[120, 100], [100, 120]], dtype=kind)
        assert process_many(small).rows(1) == process([100, 120]).rows, kind
    strided = np.array([[1200, 0, 1000], [1000, 0, 1200]], dtype=np.int64)[:, ::2]
    assert process_many(strided).rows(0) == process([1200, 1000]).rows
    assert process_many(np.asfortranarray(strided)).rows(1) == process([1000, 1200]).rows


def test_batches_without_numpy():
    # NumPy hidden: plain lists still run, the arrays are memoryviews.
    code = """
import sys
sys.modules["numpy"] = None
from vantrel_ladder import process, process_many
many = process_many([["1200", "1000"], ["abc"], [1000, 1000, 0, 1000]], [[1, 1], None, None])
assert many.rows(0) == process(["1200", "1000"], [1, 1]).rows, many.rows(0)
assert many.outcome.tolist() == [0, 1, 4] and many.failed_row.tolist() == [0, 1, 0]
assert many.win.tolist()[0] == [7, 22, 0, 0] and many.written[0, 1] and not many.written[0, 2]
assert many.messages[1] == "'abc' is not a valid integer value"
assert len(process_many([])) == 0
print("ok")
"""
    env = dict(os.environ, PYTHONPATH=os.pathsep.join(sys.path))
    out = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, env=env)
    assert (out.returncode, out.stdout, out.stderr) == (0, "ok\n", "")


def test_integer_arrays_and_statuses():
    ratings = np.array([[1200, 1000], [20000, 0], [1, 2**40]], dtype=np.int64)
    statuses = np.array([[1, 1], [0, 0], [0, 1]])
    many = process_many(ratings, statuses)
    assert many.rows(0) == [row(7, 22, 76), row(22, 7, 24), None, None]
    assert list(many.outcome) == [0, 2, 1]
    assert many.messages[2] == "'1099511627776' is not a valid integer value"
    assert many.written.dtype == bool and many.win.dtype == np.int32 and many.win.shape == (3, 4)


def test_status_arrays_read_as_they_lie():
    # Random integer sheets, edges among them (overflow, INT32_MIN, empty
    # seats, sheets without a match): arrays of any integer type against
    # the same sheets typed as texts, which take the whole run.
    rng = np.random.default_rng(11)
    n = 20000
    edges = np.array([0, 1, -1, 2399, 2400, 15292, 15293, -4936, -1973200, 20000, 2**31 - 1, -2**31 + 1, -2**31])
    ratings = rng.integers(0, 3000, n)[:, None] + rng.integers(0, 400, (n, 4))
    pick = rng.integers(0, 8, (n, 4))
    ratings = np.where(pick == 0, rng.choice(edges, (n, 4)), ratings)
    ratings = np.where(pick == 1, rng.integers(-2**31, 2**31, (n, 4)), ratings)
    shape = rng.integers(0, 4, n)
    ratings[shape == 0, 2:] = 0
    ratings[shape == 1, 3] = 0
    ratings[shape == 2, 2] = 0
    statuses = rng.integers(0, 2, (n, 4))
    want = process_many([[str(r) for r in sheet] for sheet in ratings.tolist()], statuses.tolist())
    assert {0, 1, 2, 4} <= set(want.outcome.tolist())
    for rating_type, status_type in ((np.int64, np.int64), (np.int32, np.uint8), (np.int64, np.int8),
                                     (np.int32, np.uint64)):
        got = process_many(ratings.astype(rating_type), statuses.astype(status_type))
        for name in ("written", "win", "loss", "percent", "outcome", "failed_row"):
            assert np.array_equal(getattr(got, name), getattr(want, name)), (rating_type, status_type, name)
        assert got.messages == want.messages
    # Fewer columns than rows, in any order in memory; the rest 0.
    few = np.asfortranarray(statuses[:, :2])
    assert np.array_equal(process_many(ratings, few).win, process_many(ratings, few.tolist()).win)
    assert np.array_equal(process_many(ratings, statuses[:, :0]).win, process_many(ratings).win)


@pytest.mark.parametrize("statuses, error, message", [
    (np.array([[0], [2]]), ValueError, "sheet at index 1: a status is 0 or 1, not 2"),
    (np.array([[0], [-1]], dtype=np.int8), ValueError, "sheet at index 1: a status is 0 or 1, not -1"),
    (np.array([[0]]), ValueError, "as many sheets of statuses as of ratings"),
    (np.zeros((2, 5), dtype=np.int32), ValueError, "sheet at index 0: at most four statuses"),
])
def test_wrong_status_arrays(statuses, error, message):
    with pytest.raises(error) as caught:
        process_many(np.array([[1200], [1000]]), statuses)
    assert str(caught.value) == message


def test_callers_rounding_is_kept():
    libm = ctypes.CDLL(ctypes.util.find_library("m"))
    fe_towardzero, fe_upward = 0xC00, 0x800  # x86's values
    if not hasattr(libm, "fesetround") or libm.fegetround() != 0:
        pytest.skip("rounding modes of x86 only")
    for mode in (fe_towardzero, fe_upward):
        assert libm.fesetround(mode) == 0
        try:
            rows = process(["1200", "1000"]).rows
            many = process_many([["20000"], ["1000", "1400", "1300", "900"]])
            assert libm.fegetround() == mode
        finally:
            libm.fesetround(0)
        assert rows == [row(12, 37, 76), row(37, 12, 24), None, None]
        assert many.rows(1) == process(["1000", "1400", "1300", "900"]).rows


def run_one(sheet):
    try:
        return process(*sheet).rows, None
    except (ConversionError, FloatOverflowError) as failure:
        return failure.rows, failure.message


def as_cli_rows(rows):
    return [None if r is None else list(r.texts) for r in rows]


def test_against_ladder_calc(ladder_calc, sheet_count):
    sheets = random_sheets.random_sheets(sheet_count, seed=3)
    answers = random_sheets.cli_answers(ladder_calc, sheets)
    many = process_many([s[0] for s in sheets], [s[1] for s in sheets])
    kinds = {None: 0, "conversion": 0, "overflow": 0, "no row": 0}
    for i, (sheet, (rows, error)) in enumerate(zip(sheets, answers)):
        got_rows, message = run_one(sheet)
        assert (as_cli_rows(got_rows), message) == (rows, error), sheet
        kind = random_sheets.outcome_of(error, rows)
        want_message = random_sheets.NO_ROW_EVALUATED if kind == "no row" else error
        assert got_rows == many.rows(i) and many.messages[i] == want_message, sheet
        for r in got_rows:
            if r is not None:
                assert r.texts == (str(r.win), str(r.loss), "%d%%" % r.percent)
        assert many.outcome[i] == {None: 0, "conversion": 1, "overflow": 2, "no row": 4}[kind]
        kinds[kind] += 1
    assert kinds["conversion"] > sheet_count // 50 and kinds["overflow"] > sheet_count // 100, kinds
    assert kinds["no row"] > 0, kinds


def test_eight_threads_at_once():
    sheets = random_sheets.random_sheets(4000, seed=8)
    want = [run_one(s) for s in sheets]
    ratings, statuses = [s[0] for s in sheets], [s[1] for s in sheets]
    want_many = process_many(ratings, statuses)

    def work(k):
        if k % 2:
            return [run_one(s) for s in sheets]
        many = process_many(ratings, statuses)
        return [many.rows(i) for i in range(len(sheets))], many.messages

    with concurrent.futures.ThreadPoolExecutor(8) as pool:
        results = list(pool.map(work, range(8)))
    for k, got in enumerate(results):
        if k % 2:
            assert got == want
        else:
            assert got == ([want_many.rows(i) for i in range(len(sheets))], want_many.messages)
    assert [r for r, _ in want] == [want_many.rows(i) for i in range(len(sheets))]


def test_version():
    # The library's version is the project's; the package's is typed in its
    # source, and must agree.
    assert vantrel_ladder.library_version() == vantrel_ladder.__version__
