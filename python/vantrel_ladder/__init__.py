"""Vantrel's Ladder System: the points of ranked ladder games, as the
calculator computes them, to the last bit.

>>> from vantrel_ladder import process
>>> process(["1200", 1000], [1, 0]).rows[0]
Row(win=7, loss=22, percent=76, texts=('7', '22', '76%'))
"""

from collections import namedtuple
from typing import Any, List, Optional, Sequence

from . import _native

__all__ = ["process", "process_many", "Row", "Result", "ManyResults", "ConversionError", "FloatOverflowError",
           "library_version"]

#: A written row: points won on a win, lost on a loss, the chance of winning
#: in whole percent, and the three texts the calculator's window shows.
Row = namedtuple("Row", ["win", "loss", "percent", "texts"])
Row.__doc__ = "A row the run wrote: win, loss, percent (integers) and texts (the window's three texts)."

#: One run's rows: four entries, None for a row the run did not write.
Result = namedtuple("Result", ["rows"])
Result.__doc__ = "The run's four rows, each a Row or None for a row it did not write."


class ConversionError(ValueError):
    """A rating text is not an integer; nothing was written (rows are all None)."""

    def __init__(self, message: str, rows: List[Optional[Row]], row: int) -> None:
        super().__init__(message)
        self.message = message
        self.rows = rows
        self.row = row


class FloatOverflowError(ArithmeticError):
    """The arithmetic overflowed in a row; the rows before it were written."""

    def __init__(self, message: str, rows: List[Optional[Row]], row: int) -> None:
        super().__init__(message)
        self.message = message
        self.rows = rows
        self.row = row


class ManyResults:
    """The runs of process_many, as arrays over the sheets (n of them).

    written: bool (n, 4), the rows each run wrote
    win, loss, percent: int32 (n, 4), the written rows' numbers (0 elsewhere)
    outcome: int8 (n,), 0 completed, 1 conversion failure, 2 overflow
    failed_row: int8 (n,), the row a failed run stopped at (1 to 4), else 0
    messages: list of n texts, each failure's message or None
    """

    COMPLETED = 0
    CONVERSION_ERROR = 1
    FLOAT_OVERFLOW = 2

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


_native.set_types(Row, Result, ConversionError, FloatOverflowError)

process = _native.process


def process_many(ratings: Any, statuses: Any = None) -> ManyResults:
    """Runs many sheets: ratings a sequence of sheets' ratings (each as for
    process) or a NumPy array of integer ratings of shape (n, 1 to 4);
    statuses None, or one entry per sheet (a sequence of 0 and 1, or None),
    or an array of shape (n, 0 to 4). Failures do not raise: they are in the
    result. The arithmetic runs without the interpreter lock."""
    return _native.process_many(ratings, statuses, ManyResults)


def library_version() -> str:
    """The version of libvantrel-ladder underneath."""
    return _native.library_version()


__version__ = "1.1.0"
