import enum
from typing import Any, Dict, Iterable, List, NamedTuple, Optional, Sequence, Tuple, TypedDict, Union

Rating = Union[str, int]

class Row(NamedTuple):
    win: int
    loss: int
    percent: int
    texts: Tuple[str, str, str]

class Outcome(enum.IntEnum):
    COMPLETED = 0
    CONVERSION_ERROR = 1
    FLOAT_OVERFLOW = 2
    # Not a failure: a sheet without a match writes no row.
    NO_ROW_EVALUATED = 4

class Result(NamedTuple):
    rows: List[Optional[Row]]
    # Outcome.COMPLETED or Outcome.NO_ROW_EVALUATED (process raises the failures).
    outcome: Outcome
    # For NO_ROW_EVALUATED, "no row evaluated: row 3 is rated 0 while row 4 is not, so there is no match".
    message: Optional[str]

class LadderError(Exception):
    message: str
    rows: List[Optional[Row]]
    row: int
    def __init__(self, message: str, rows: List[Optional[Row]], row: int) -> None: ...

class ConversionError(LadderError, ValueError): ...
class FloatOverflowError(LadderError, ArithmeticError): ...

class ManyResults:
    COMPLETED: Outcome
    CONVERSION_ERROR: Outcome
    FLOAT_OVERFLOW: Outcome
    NO_ROW_EVALUATED: Outcome
    written: Any  # numpy.ndarray[bool] (n, 4), or a memoryview without NumPy
    win: Any  # numpy.ndarray[int32], (n, 4)
    loss: Any
    percent: Any
    outcome: Any  # numpy.ndarray[int8], (n,): Outcome values
    failed_row: Any
    messages: List[Optional[str]]
    def __len__(self) -> int: ...
    def rows(self, index: int) -> List[Optional[Row]]: ...

class SeasonError(LadderError):
    # The game's id, its 1-based place for a game without one, or None for a carried-over player.
    game: Union[str, int, None]
    def __init__(self, message: str, game: Union[str, int, None] = ...) -> None: ...

class Standing(TypedDict):
    rank: int
    player: str
    rating: int
    change: int
    games: int
    wins: int
    losses: int
    disconnects: int
    # "MAIS de 30 jogos" or "MENOS de 30 jogos"
    status: str

class Season:
    standings: List[Standing]
    # Per player the chart shows, in standings order: (game, rating) points.
    history: Dict[str, List[Tuple[int, int]]]
    def svg(self) -> str: ...

# games and status: dicts, or a table (a DataFrame, anything with to_dict("records"), or a dict of columns).
def replay(games: Any, status: Any = ..., start: int = ..., players: Optional[Iterable[str]] = ...,
           top: int = ...) -> Season: ...
def process(ratings: Sequence[Rating], statuses: Optional[Sequence[int]] = ...) -> Result: ...
def process_many(ratings: Any, statuses: Any = ...) -> ManyResults: ...
def library_version() -> str: ...

__version__: str
