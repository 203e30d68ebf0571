"""Vantrel's Ladder System: the points of ranked ladder games, as the
calculator computes them, to the last bit.

>>> from vantrel_ladder import process
>>> process(["1200", 1000], [1, 0]).rows[0]
Row(win=7, loss=22, percent=76, texts=('7', '22', '76%'))
"""

import enum
from collections import namedtuple
from typing import Any, List, Optional

from . import _native

__all__ = ["process", "process_many", "Row", "Result", "Outcome", "ManyResults", "LadderError", "ConversionError",
           "FloatOverflowError", "library_version"]

#: A written row: points won on a win, lost on a loss, the chance of winning
#: in whole percent, and the three texts the calculator's window shows.
Row = namedtuple("Row", ["win", "loss", "percent", "texts"])
Row.__doc__ = "A row the run wrote: win, loss, percent (integers) and texts (the window's three texts)."


class Outcome(enum.IntEnum):
    """How a run ended: the C library's outcome values."""

    COMPLETED = 0
    #: A rating text is not an integer (process raises ConversionError).
    CONVERSION_ERROR = 1
    #: The arithmetic overflowed (process raises FloatOverflowError).
    FLOAT_OVERFLOW = 2
    #: Not a failure: a sheet without a match (row 3 rated 0 while row 4 is
    #: not) writes no row, as the window writes none.
    NO_ROW_EVALUATED = 4


#: One run: its four rows (None for a row it did not write), its outcome
#: (COMPLETED or NO_ROW_EVALUATED) and, for NO_ROW_EVALUATED, ladder-calc's
#: words for it ("no row evaluated: ..."), else None.
Result = namedtuple("Result", ["rows", "outcome", "message"])
Result.__doc__ = ("The run's four rows (a Row or None for a row it did not write), its outcome (Outcome.COMPLETED, "
                  "or Outcome.NO_ROW_EVALUATED for a sheet without a match) and that outcome's message or None.")


class LadderError(Exception):
    """A run that failed: the failure's message, the rows written before it
    (four entries, a Row or None) and the row it stopped at (1 to 4).
    Pickles with all three, so it crosses into another process."""

    def __init__(self, message: str, rows: List[Optional[Row]], row: int) -> None:
        super().__init__(message)
        self.message = message
        self.rows = rows
        self.row = row

    def __reduce__(self) -> Any:
        # The default rebuilds from args alone, which holds only the message.
        return type(self), (self.message, self.rows, self.row), self.__dict__


class ConversionError(LadderError, ValueError):
    """A rating text is not an integer; nothing was written (rows are all None)."""


class FloatOverflowError(LadderError, ArithmeticError):
    """The arithmetic overflowed in a row; the rows before it were written."""


class ManyResults:
    """The runs of process_many, as arrays over the sheets (n of them):
    NumPy arrays where NumPy is installed, else memoryviews of the same
    shapes (indexed [i, r]; a 0-sheet batch gives flat empty views).

    written: bool (n, 4), the rows each run wrote
    win, loss, percent: int32 (n, 4), the written rows' numbers (0 elsewhere)
    outcome: int8 (n,), an Outcome: 0 completed, 1 conversion failure,
        2 overflow, 4 no row evaluated (a sheet without a match)
    failed_row: int8 (n,), the row a failed run stopped at (1 to 4), else 0
    messages: list of n texts, each failure's message (and each sheet
        without a row evaluated, ladder-calc's words for it) or None
    """

    COMPLETED = Outcome.COMPLETED
    CONVERSION_ERROR = Outcome.CONVERSION_ERROR
    FLOAT_OVERFLOW = Outcome.FLOAT_OVERFLOW
    NO_ROW_EVALUATED = Outcome.NO_ROW_EVALUATED

    __slots__ = ("written", "win", "loss", "percent", "outcome", "failed_row", "messages")

    def __init__(self, written: Any, win: Any, loss: Any, percent: Any, outcome: Any, failed_row: Any,
                 messages: List[Optional[str]]) -> None:
        self.written = written
        self.win = win
        self.loss = loss
        self.percent = percent
        self.outcome = outcome
        self.failed_row = failed_row
        self.messages = messages

    def __len__(self) -> int:
        return len(self.messages)

    def rows(self, index: int) -> List[Optional[Row]]:
        """Sheet index's rows, as Result.rows or a failure's rows give them."""
        rows: List[Optional[Row]] = []
        for r in range(4):
            if not self.written[index, r]:
                rows.append(None)
                continue
            win, loss, percent = int(self.win[index, r]), int(self.loss[index, r]), int(self.percent[index, r])
            rows.append(Row(win, loss, percent, (str(win), str(loss), "%d%%" % percent)))
        return rows

    def __repr__(self) -> str:
        return "<ManyResults of %d sheets>" % len(self)


_native.set_types(Row, Result, ConversionError, FloatOverflowError, Outcome.COMPLETED, Outcome.NO_ROW_EVALUATED)

_process = _native.process


def process(ratings: Any, statuses: Any = None) -> Result:
    """Runs the calculator's Process command on one sheet. ratings: one to
    four ratings, each a text as typed ("1500", " $5DC") or an integer;
    missing ones are "0". statuses: as many 0 (fewer than 30 games) or 1
    (more than 30), missing ones 0. Returns a Result. Raises
    ConversionError or FloatOverflowError (LadderError), each with message,
    rows and row."""
    # A function of this module, not the extension's own: so it pickles,
    # and a process pool can run it.
    return _process(ratings, statuses)


def _numpy() -> Any:
    try:
        import numpy
    except ImportError:
        return None
    return numpy


# The result's arrays: NumPy's dtype, memoryview's format, bytes and rows per sheet.
_ARRAYS = (("bool", "?", 1, 4), ("int32", "i", 4, 4), ("int32", "i", 4, 4), ("int32", "i", 4, 4),
           ("int8", "b", 1, 1), ("int8", "b", 1, 1))


def _allocate(n: int) -> tuple:
    # NumPy's arrays where it is installed, else bytearrays.
    numpy = _numpy()
    if numpy is not None:
        return tuple(numpy.empty((n, rows) if rows > 1 else n, dtype=dtype) for dtype, _, _, rows in _ARRAYS)
    return tuple(bytearray(n * size * rows) for _, _, size, rows in _ARRAYS)


def _view(array: Any, form: str, rows: int, n: int) -> Any:
    if not isinstance(array, bytearray):
        return array
    # A memoryview takes no shape with a 0 in it.
    return memoryview(array).cast(form, (n, rows) if rows > 1 else (n,)) if n else memoryview(array).cast(form)


def process_many(ratings: Any, statuses: Any = None) -> ManyResults:
    """Runs many sheets: ratings a sequence of sheets' ratings (each as for
    process) or an array of integer ratings of shape (n, 1 to 4) (NumPy's, or
    any buffer of integers); statuses None, or one entry per sheet (a
    sequence of 0 and 1, or None), or an array of shape (n, 0 to 4). A
    sheet's failures do not raise: they are in the result. A wrong argument
    raises TypeError or ValueError naming the sheet's index. The whole batch
    runs without the interpreter lock."""
    arrays, messages = _native.process_many(ratings, statuses, _allocate)
    n = len(messages)
    return ManyResults(*(_view(array, form, rows, n) for array, (_, form, _, rows) in zip(arrays, _ARRAYS)), messages)


def library_version() -> str:
    """The version of libvantrel-ladder underneath."""
    return _native.library_version()


__version__ = "1.1.0"
