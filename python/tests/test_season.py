"""vantrel_ladder.replay: seasons with known standings, refused games, carried-
over players, tables, and a random season against ladder-calc season."""

import pickle

import pytest

import random_season
from vantrel_ladder import LadderError, SeasonError, process, replay


def duel(id, a, b, winner, disconnected=()):
    game = {"players": [a, b], "winner": winner, "disconnected": list(disconnected)}
    return game if id is None else {"game": id, **game}


def standing(rank, player, rating, change, games, wins, losses, disconnects, status="MENOS de 30 jogos"):
    return {"rank": rank, "player": player, "rating": rating, "change": change, "games": games, "wins": wins,
            "losses": losses, "disconnects": disconnects, "status": status}


# Seasons with standings known from the rules: equal ratings give 50%, which
# is 25 points either way in a duel; a four at 1000 gives the winner 37 and
# each other 12 (process([1000] * 4)).
SEASONS = [
    ("duel", [duel("g1", "ana", "bruno", "ana")], {},
     [standing(1, "ana", 1025, 25, 1, 1, 0, 0), standing(2, "bruno", 975, -25, 1, 0, 1, 0)]),
    ("disconnected loses", [duel(None, "ana", "bruno", "bruno", ["ana"])], {"start": 1500},
     [standing(1, "bruno", 1525, 25, 1, 1, 0, 0), standing(2, "ana", 1475, -25, 1, 0, 0, 1)]),
    ("four", [{"players": ["d", "c", "b", "a"], "winner": "c", "disconnected": ["a"]}], {},
     [standing(1, "c", 1037, 37, 1, 1, 0, 0), standing(2, "a", 988, -12, 1, 0, 0, 1),
      standing(3, "b", 988, -12, 1, 0, 1, 0), standing(4, "d", 988, -12, 1, 0, 1, 0)]),
    ("carried over, 30 games make MAIS", [duel(1, "vet", "new", "new")],
     {"status": [{"player": "vet", "rating": 1200, "games": 30}]},
     [standing(1, "vet", 1200 - process([1200, 1000], [1, 0]).rows[0].loss,
               -process([1200, 1000], [1, 0]).rows[0].loss, 31, 0, 1, 0, "MAIS de 30 jogos"),
      standing(2, "new", 1000 + process([1200, 1000], [1, 0]).rows[1].win,
               process([1200, 1000], [1, 0]).rows[1].win, 1, 1, 0, 0)]),
    ("equal ratings by code point", [],
     {"status": [{"player": name, "rating": 1000} for name in ("\u00e1na", "zoe", "ana", "Zo\u00eb", "Ana")]},
     [standing(rank, name, 1000, 0, 0, 0, 0, 0)
      for rank, name in enumerate(["Ana", "Zo\u00eb", "ana", "zoe", "\u00e1na"], 1)]),
]


@pytest.mark.parametrize("name, games, options, want", SEASONS, ids=[s[0] for s in SEASONS])
def test_known_seasons(name, games, options, want):
    assert replay(games, **options).standings == want


# Refused seasons: (games, status, message, game).
REFUSED = [
    ([duel("g1", "ana", "bruno", "x")], None, 'game g1: the winner "x" is not a player of the game', "g1"),
    ([duel("g1", "ana", "bruno", "ana"), {"players": ["ana"], "winner": "ana"}], None,
     "line 2: a game lists 2 to 4 players, this one 1", 2),
    ([{"game": 7, "players": ["a", "b", "c", "d", "e"], "winner": "a"}], None,
     "game 7: a game lists 2 to 4 players, this one 5", "7"),
    ([{"game": "d", "players": ["a", "b", "a"], "winner": "a"}], None, 'game d: "a" is listed twice', "d"),
    ([{"game": "w", "players": ["a", "b"]}], None, "game w: no winner", "w"),
    ([duel("x", "a", "b", "a", ["a"])], None, 'game x: the winner "a" is listed as disconnected', "x"),
    ([duel("x", "a", "b", "a", ["c"])], None, 'game x: the disconnected "c" is not a player of the game', "x"),
    ([{"game": "z", "players": ["a", "b", "zero"], "winner": "a"}], [{"player": "zero", "rating": 0}],
     "game z: a rating of 0 leaves a seat empty: the sheet of 3 players would rate 2", "z"),
    ([duel("o", "big", "nil", "big")], [{"player": "big", "rating": 20000}, {"player": "nil", "rating": 0}],
     "game o: the sheet fails in row 2: Floating point overflow", "o"),
    ([{"game": "p", "players": "ab", "winner": "a"}], None, 'game p: "players" is not a list of names', "p"),
    ([{"players": ["a", None], "winner": "a"}], None, 'line 1: "players" is not a list of names', 1),
    ([{"game": 1.5, "players": ["a", "b"], "winner": "a"}], None, 'line 1: "game" is not a text or a number', 1),
    ([], [{"player": "a", "rating": 1}, {"player": "a", "rating": 2}], 'status line 2: "a" is listed twice', None),
    ([], [{"player": "a", "rating": "12x"}], 'status line 1: "rating" is not a whole number', None),
    ([], [{"player": "a"}], 'status line 1: no "rating"', None),
    ([], [{"rating": 5}], 'status line 1: no "player"', None),
    ([], [{"player": "a", "rating": -2**31}], 'status line 1: "rating" is out of range', None),
]


@pytest.mark.parametrize("games, status, message, game", REFUSED)
def test_refused_seasons(games, status, message, game):
    with pytest.raises(SeasonError) as caught:
        replay(games, status=status)
    assert (str(caught.value), caught.value.message, caught.value.game) == (message, message, game)
    assert isinstance(caught.value, LadderError)
    copy = pickle.loads(pickle.dumps(caught.value))
    assert (type(copy), copy.message, copy.game, str(copy)) == (SeasonError, message, game, message)


def test_status_read_back_equals_one_season():
    games, status = random_season.random_season(600, 12, seed=4)
    whole = replay(games, status=status).standings
    first = replay(games[:300], status=status).standings
    second = replay(games[300:], status=first).standings
    keep = ("rank", "player", "rating", "games", "wins", "losses", "disconnects", "status")
    assert [{k: row[k] for k in keep} for row in second] == [{k: row[k] for k in keep} for row in whole]


class FakeFrame:
    """What replay asks of a DataFrame: to_dict("records"), with NaN in the
    empty cells, as pandas gives them."""

    def __init__(self, columns):
        self.columns = columns

    def to_dict(self, orient):
        assert orient == "records"
        rows = [dict(zip(self.columns, values)) for values in zip(*self.columns.values())]
        return [{k: float("nan") if v is None else v for k, v in row.items()} for row in rows]


def test_tables_give_the_same_season():
    games, status = random_season.random_season(400, 16, seed=6)
    want = replay(games, status=status)
    table = random_season.as_table(games)
    status_table = {k: [row[k] for row in status] for k in status[0]}
    for form in (table, FakeFrame(table)):
        got = replay(form, status=FakeFrame(status_table))
        assert (got.standings, got.history, got.svg()) == (want.standings, want.history, want.svg())
    try:
        import pandas
    except ImportError:
        return
    assert replay(pandas.DataFrame(table), status=pandas.DataFrame(status)).standings == want.standings
    assert pandas.DataFrame(want.standings).shape == (len(want.standings), 9)


def test_history_and_chart():
    games = [duel(None, "ana", "bruno", "ana"), duel(None, "ana", "cid", "cid"), duel(None, "bruno", "cid", "cid")]
    top = replay(games, top=2)
    assert list(top.history) == ["cid", "ana"]
    assert top.history["ana"] == [(0, 1000), (1, 1025), (2, top.standings[1]["rating"])]
    followed = replay(games, players=["bruno", "nobody"])
    assert list(followed.history) == ["bruno"] and followed.history["bruno"][0] == (0, 1000)
    assert followed.svg().startswith("<?xml") and "bruno" in followed.svg() and "cid" not in followed.svg()


def test_against_ladder_calc(ladder_calc):
    games, status = random_season.random_season(2000, 40, seed=1)
    want, svg = random_season.cli_season(ladder_calc, games, status, plot=True)
    got = replay(games, status=status)
    assert got.standings == want
    assert got.svg() == svg
    assert sum(row["disconnects"] for row in want) > 0
    followed = ["Zo\u00eb", "\u6e21\u8fba", "p03"]
    _, svg = random_season.cli_season(ladder_calc, games, status, plot=True, players=followed)
    assert replay(games, status=status, players=followed).svg() == svg
