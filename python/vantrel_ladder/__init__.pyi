from typing import Any, List, NamedTuple, Optional, Sequence, Tuple, Union

Rating = Union[str, int]

class Row(NamedTuple):
    win: int
    loss: int
    percent: int
    texts: Tuple[str, str, str]

class Result(NamedTuple):
    rows: List[Optional[Row]]

class ConversionError(ValueError):
    message: str
    rows: List[Optional[Row]]
    row: int
    def __init__(self, message: str, rows: List[Optional[Row]], row: int) -> None: ...

class FloatOverflowError(ArithmeticError):
    message: str
    rows: List[Optional[Row]]
    row: int
    def __init__(self, message: str, rows: List[Optional[Row]], row: int) -> None: ...

class ManyResults:
    COMPLETED: int
    CONVERSION_ERROR: int
    FLOAT_OVERFLOW: int
    written: Any  # numpy.ndarray[bool], (n, 4)
    win: Any  # numpy.ndarray[int32], (n, 4)
    loss: Any
    percent: Any
    outcome: Any  # numpy.ndarray[int8], (n,)
    failed_row: Any
    messages: List[Optional[str]]
    def __len__(self) -> int: ...
    def rows(self, index: int) -> List[Optional[Row]]: ...

def process(ratings: Sequence[Rating], statuses: Optional[Sequence[int]] = ...) -> Result: ...
def process_many(ratings: Any, statuses: Any = ...) -> ManyResults: ...
def library_version() -> str: ...

__version__: str
