"""Vantrel's Ladder System: the points of ranked ladder games, as the
calculator computes them, to the last bit.

>>> from vantrel_ladder import process
>>> process(["1200", 1000], [1, 0]).rows[0]
Row(win=7, loss=22, percent=76, texts=('7', '22', '76%'))
"""

import enum
import numbers
from collections import namedtuple
from typing import Any, Dict, Iterable, List, Optional, Tuple

from . import _native

__all__ = ["process", "process_many", "Row", "Result", "Outcome", "ManyResults", "LadderError", "ConversionError",
           "FloatOverflowError", "replay", "Season", "SeasonError", "library_version"]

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
            rows.append(Row(win, loss, percent, _native.row_texts(win, loss, percent)))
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


class SeasonError(LadderError):
    """A season refused: a game (or a carried-over player) that breaks a rule
    of the season. message names it as ladder-calc season does ("game g1:
    no winner", "line 3: ...", "status line 2: ..."); game is the game's id,
    or for a game without one its 1-based place in the games, or None for a
    carried-over player. rows and row say nothing (no row, 0). Pickles with
    message and game."""

    def __init__(self, message: str, game: Any = None) -> None:
        super().__init__(message, [None] * 4, 0)
        self.game = game

    def __reduce__(self) -> Any:
        return type(self), (self.message, self.game), self.__dict__


_STATUS_TEXTS = ("MENOS de 30 jogos", "MAIS de 30 jogos")
_STANDING_FIELDS = ("rank", "player", "rating", "change", "games", "wins", "losses", "disconnects", "status")


class Season:
    """A season replayed (see replay). standings: one dict per player, rank
    first, as ladder-calc season --jsonl writes them (status the text "MAIS de
    30 jogos" or "MENOS de 30 jogos"); history: for each player the chart
    shows, in standings order, its (game, rating) points (game 0 before the
    first game); svg(): the chart as an SVG drawing."""

    __slots__ = ("standings", "history", "_svg")

    def __init__(self, standings: List[Dict[str, Any]], history: Dict[str, List[Tuple[int, int]]], svg: str) -> None:
        self.standings = standings
        self.history = history
        self._svg = svg

    def svg(self) -> str:
        """The chart, as ladder-calc season --plot draws it."""
        return self._svg

    def __repr__(self) -> str:
        return "<Season of %d players>" % len(self.standings)


def _records(table: Any) -> Iterable[Any]:
    # A DataFrame (or anything with to_dict("records")), a dict of columns,
    # or rows of dicts as they are.
    if hasattr(table, "to_dict"):
        return table.to_dict("records")
    if isinstance(table, dict):
        columns = list(table)
        return (dict(zip(columns, values)) for values in zip(*(table[c] for c in columns)))
    return table


def _missing(value: Any) -> bool:
    # A table's empty cell: None, NaN (pandas'), or an empty text.
    return value is None or value == "" or (isinstance(value, float) and value != value)


def _text(value: Any, field: str, where: str, game: Any) -> Optional[str]:
    # A name or an id: a text, or a whole number as its digits (ladder-calc
    # reads the number 101 as "101").
    if _missing(value):
        return None
    if isinstance(value, str):
        return value
    if isinstance(value, numbers.Integral) and not isinstance(value, bool):
        return str(int(value))
    if isinstance(value, float) and value.is_integer():
        return str(int(value))
    raise SeasonError('%s: "%s" is not a text or a number' % (where, field), game)


def _names(value: Any, field: str, where: str, game: Any) -> List[str]:
    # A list of names, or one text of names separated by "|" (a table's cell).
    if _missing(value):
        return []
    if isinstance(value, str):
        return [name for name in value.split("|") if name]
    if not isinstance(value, (list, tuple)):
        raise SeasonError('%s: "%s" is not a list of names' % (where, field), game)
    names = []
    for item in value:
        if not isinstance(item, str) and (not isinstance(item, numbers.Integral) or isinstance(item, bool)):
            raise SeasonError('%s: "%s" is not a list of names' % (where, field), game)
        names.append(str(item) if not isinstance(item, str) else item)
    return names


def _game(record: Any, index: int) -> Tuple[Optional[str], List[str], Optional[str], List[str], Any]:
    where, game = "line %d" % index, index
    if not isinstance(record, dict):
        raise SeasonError("%s: a game is a dict, not %s" % (where, type(record).__name__), game)
    # An empty id names the game by its place, as it does in ladder-calc.
    id = _text(record.get("game"), "game", where, game)
    if id:
        where, game = "game " + id, id
    if "players" in record:
        players = record["players"]
        if isinstance(players, str) or not isinstance(players, (list, tuple)):
            raise SeasonError('%s: "players" is not a list of names' % where, game)
        players = _names(list(players), "players", where, game)
    else:
        players = [name for name in (_text(record.get("player%d" % k), "player%d" % k, where, game)
                                     for k in range(1, 5)) if name is not None]
    winner = _text(record.get("winner"), "winner", where, game)
    disconnected = _names(record.get("disconnected"), "disconnected", where, game)
    return id, players, winner, disconnected, game


def _whole(value: Any, field: str, where: str) -> Optional[int]:
    # A rating or a count: a whole number, as an integer, a float without a
    # fraction (a table's column with an empty cell) or its digits.
    if _missing(value):
        return None
    if isinstance(value, numbers.Integral) and not isinstance(value, bool):
        return int(value)
    if isinstance(value, float) and value.is_integer():
        return int(value)
    if isinstance(value, str) and value.lstrip("-").isdigit() and value.isascii():
        return int(value)
    raise SeasonError('%s: "%s" is not a whole number' % (where, field))


def _carry_over(season: Any, record: Any, index: int) -> None:
    where = "status line %d" % index
    if not isinstance(record, dict):
        raise SeasonError("%s: a player is a dict, not %s" % (where, type(record).__name__))
    name = record.get("player")
    if _missing(name) and name != "":
        raise SeasonError('%s: no "player"' % where)
    name = _text(name, "player", where, None) or ""
    rating = _whole(record.get("rating"), "rating", where)
    if rating is None:
        raise SeasonError('%s: no "rating"' % where)
    if not -2**31 < rating < 2**31:
        raise SeasonError('%s: "rating" is out of range' % where)
    counts = []
    for field in ("games", "wins", "losses", "disconnects"):
        count = _whole(record.get(field), field, where)
        if count is not None and not -2**63 <= count < 2**63:
            raise SeasonError('%s: "%s" is not a whole number' % (where, field))
        counts.append(count)
    games, wins, losses, disconnects = counts
    message = season.carry_over(name, rating, -1 if games is None else games, wins or 0, losses or 0,
                                disconnects or 0)
    if message is not None:
        raise SeasonError(message)


def replay(games: Any, status: Any = None, start: int = 1000, players: Any = None, top: int = 10) -> Season:
    """Replays a season's games in order, as ladder-calc season does, into a
    Season (standings, history, svg()).

    games: dicts {"game": id (optional), "players": [2 to 4 names],
    "winner": name, "disconnected": [names]}, or a table (a DataFrame, any
    object with to_dict("records"), or a dict of columns) with the columns
    game, player1 to player4, winner and disconnected ("a|b"). status: the
    players carried over, in the same forms, with player, rating and
    optionally games, wins, losses, disconnects (standings read back as they
    are). start: a new player's rating. players: the names the chart follows
    (default: the `top` highest). Raises SeasonError naming the game that
    breaks a rule; nothing is kept of a refused season."""
    if isinstance(start, bool) or not isinstance(start, numbers.Integral) or not -2**31 < start < 2**31:
        raise ValueError("start is a whole number from -2147483647 to 2147483647")
    if isinstance(top, bool) or not isinstance(top, numbers.Integral) or top < 0:
        raise ValueError("top is a whole number, 0 or more")
    followed = [] if players is None else [players] if isinstance(players, str) else list(players)
    if not all(isinstance(name, str) for name in followed):
        raise TypeError("players is a list of names")
    season = _native.Season(int(start))
    season.follow(followed)
    if status is not None:
        for index, record in enumerate(_records(status), 1):
            _carry_over(season, record, index)
    for index, record in enumerate(_records(games), 1):
        id, names, winner, disconnected, game = _game(record, index)
        message = season.play(id, names, winner, disconnected)
        if message is not None:
            raise SeasonError(message, game)
    standings = [dict(zip(_STANDING_FIELDS, row[:8] + (_STATUS_TEXTS[row[8]],))) for row in season.standings()]
    if followed:
        wanted = set(followed)
        shown = [row["player"] for row in standings if row["player"] in wanted]
    else:
        shown = [row["player"] for row in standings[:top]]
    history = {name: season.history(name) for name in shown}
    return Season(standings, history, season.svg(int(top)))


def library_version() -> str:
    """The version of libvantrel-ladder underneath."""
    return _native.library_version()


__version__ = "1.1.0"
