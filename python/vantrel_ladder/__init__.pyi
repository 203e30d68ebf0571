import enum
from typing import Any, List, NamedTuple, Optional, Sequence, Tuple, Union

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

def process(ratings: Sequence[Rating], statuses: Optional[Sequence[int]] = ...) -> Result: ...
def process_many(ratings: Any, statuses: Any = ...) -> ManyResults: ...
def library_version() -> str: ...

__version__: str
