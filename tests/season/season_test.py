#!/usr/bin/env python3
"""ladder-calc season as a ladder's admin runs it: small seasons whose
standings follow from the calculator's own sheets, every refusal with its
message and nothing written, standings read back as a status file, CSV in
the input's own form, the chart, and a longer season held line by line
against a replay written the plain way.

    season_test.py LADDER_CALC SEASON_REFERENCE
"""

import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

PROGRAM, REFERENCE = sys.argv[1:3]
WORK = tempfile.mkdtemp()
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def write(name, text, encoding="utf-8"):
    path = os.path.join(WORK, name)
    with open(path, "w", encoding=encoding, newline="") as f:
        f.write(text)
    return path


def games_file(name, games):
    return write(name, "".join(json.dumps(game) + "\n" for game in games))


def season(*args, stdin=None):
    return subprocess.run([PROGRAM, "season", *args], input=stdin, capture_output=True, text=True)


def standings(*args):
    run = season("--jsonl", *args)
    check(run.returncode == 0, "season %r failed: %s" % (args, run.stderr))
    return [json.loads(line) for line in run.stdout.splitlines()]


def sheet(ratings, more_than_30=()):
    """The calculator's rows for one sheet, as ladder-calc gives them alone."""
    args = ["--json", "--numbers"] + (["-m", ",".join(map(str, more_than_30))] if more_than_30 else [])
    return json.loads(subprocess.run([PROGRAM, *args, "--", *map(str, ratings)], capture_output=True,
                                     text=True).stdout)["rows"]


def game(players, winner, name=None, disconnected=()):
    g = {"players": list(players), "winner": winner, "disconnected": list(disconnected)}
    if name:
        g["game"] = name
    return g


# --- Small seasons: each game's points are the calculator's for that sheet.
duel = sheet([1000, 1000])
four = sheet([1000, 1000, 1000, 1000])
three = sheet([1000, 1000, 1000])
cases = [
    ("duel", [game(["ana", "bruno"], "ana")],
     {"ana": (1000 + duel[0][0], 1, 1, 0, 0), "bruno": (1000 - duel[1][1], 1, 0, 1, 0)}),
    ("four with a disconnect", [game(["a", "b", "c", "d"], "c", disconnected=["d"])],
     {"a": (1000 - four[0][1], 1, 0, 1, 0), "b": (1000 - four[1][1], 1, 0, 1, 0),
      "c": (1000 + four[2][0], 1, 1, 0, 0), "d": (1000 - four[3][1], 1, 0, 0, 1)}),
    ("three, row 4 empty", [game(["x", "y", "z"], "y")],
     {"x": (1000 - three[0][1], 1, 0, 1, 0), "y": (1000 + three[1][0], 1, 1, 0, 0),
      "z": (1000 - three[2][1], 1, 0, 1, 0)}),
]
for name, games, want in cases:
    got = {p["player"]: (p["rating"], p["games"], p["wins"], p["losses"], p["disconnects"])
           for p in standings(games_file(name + ".jsonl", games))}
    check(got == want, "%s: %r, want %r" % (name, got, want))

# Order: rating, highest first; equal ratings by name in code point order.
order = [p["player"] for p in standings(games_file("order.jsonl", [game(["Zé", "ana", "Ana"], "ana")]))]
check(order == ["ana", "Ana", "Zé"], "standings order %r" % order)

# A player crossing 30 games: the 31st game is the first with "MAIS de 30 jogos",
# and its points are the calculator's for that sheet with both rows marked.
log = os.path.join(WORK, "thirty.log")
thirty = [game(["ana", "bruno"], "ana" if i % 2 else "bruno", "g%d" % (i + 1)) for i in range(31)]
run = season("--log", log, games_file("thirty.jsonl", thirty))
lines = [json.loads(line) for line in open(log, encoding="utf-8")]
check(run.returncode == 0 and len(lines) == 31, "thirty games: %s" % run.stderr)
check(lines[29]["status"] == [0, 0, 0, 0] and lines[30]["status"] == [1, 1, 0, 0],
      "status around game 30: %r, %r" % (lines[29]["status"], lines[30]["status"]))
ratings31 = [int(text) for text in lines[30]["ratings"][:2]]
check(lines[30]["rows"][:2] == sheet(ratings31, (1, 2))[:2], "game 31's rows: %r" % lines[30]["rows"])
check([p["status"] for p in standings(games_file("thirty.jsonl", thirty))] == ["MAIS de 30 jogos"] * 2,
      "status in the standings")

# A player crossing 2400 with more than 30 games: K drops from 30 to 20.
status = write("high.jsonl", '{"player": "ana", "rating": 2395, "games": 40}\n'
                             '{"player": "bruno", "rating": 2395, "games": 40}\n')
log = os.path.join(WORK, "high.log")
run = season("--status", status, "--log", log,
             games_file("high-games.jsonl", [game(["ana", "bruno"], "ana"), game(["ana", "bruno"], "ana")]))
lines = [json.loads(line) for line in open(log, encoding="utf-8")]
first, second = sheet([2395, 2395], (1, 2)), sheet([2395 + sheet([2395, 2395], (1, 2))[0][0],
                                                      2395 - sheet([2395, 2395], (1, 2))[1][1]], (1, 2))
check([line["rows"][:2] for line in lines] == [first[:2], second[:2]], "crossing 2400: %r" % lines)
# Win and loss points add up to K or one less: 30 below 2400, 20 from there.
check(sum(first[0][:2]) in (29, 30) and sum(second[0][:2]) in (19, 20), "K around 2400: %r, %r" % (first, second))

# --start, and the status file read back from the standings: the second half
# of a season played on the first half's standings ends where the whole does.
rng = random.Random(7)
names = ["p%d" % i for i in range(12)]
long_games = []
for i in range(400):
    players = rng.sample(names, rng.choice([2, 3, 4]))
    winner = rng.choice(players)
    gone = [p for p in players if p != winner and rng.random() < 0.1]
    long_games.append(game(players, winner, "m%d" % i, gone))
whole = standings("--start", "1500", games_file("whole.jsonl", long_games))
half = season("--jsonl", "--start", "1500", games_file("first.jsonl", long_games[:200])).stdout
resumed = standings("--start", "1500", "--status", write("half.jsonl", half),
                    games_file("second.jsonl", long_games[200:]))
strip = lambda rows: [{k: v for k, v in r.items() if k != "change"} for r in rows]
check(strip(resumed) == strip(whole), "status read back: the two halves differ from the whole")
check(all(p["games"] == p["wins"] + p["losses"] + p["disconnects"] for p in whole), "counts add up")

# --- Refusals: exit status 1, one message naming the game, nothing written.
refusals = [
    ("one player", [game(["ana"], "ana", "g1")], "game g1: a game lists 2 to 4 players"),
    ("five players", [game(list("abcde"), "a", "g2")], "game g2: a game lists 2 to 4 players, this one 5"),
    ("twice", [game(["ana", "ana"], "ana", "g3")], 'game g3: "ana" is listed twice'),
    ("no winner", [{"game": "g4", "players": ["a", "b"]}], "game g4: no winner"),
    ("winner not playing", [game(["a", "b"], "c", "g5")], 'game g5: the winner "c" is not a player'),
    ("winner disconnected", [game(["a", "b"], "a", "g6", ["a"])], 'game g6: the winner "a" is listed as disconnected'),
    ("no id: named by line", [game(["a", "b"], "a"), game(["a"], "a")], "line 3: a game lists 2 to 4 players"),
    ("empty name", [game(["a", ""], "a", "g7")], "game g7: a player's name is empty"),
]
for name, games, message in refusals:
    path = games_file("refused.jsonl", [game(["ok1", "ok2"], "ok1", "g0")] + games)
    out = os.path.join(WORK, "refused")
    run = season("--jsonl", "--log", out + ".log", "--plot", out + ".svg", path)
    check(run.returncode == 1, "%s: exit %d" % (name, run.returncode))
    check(run.stdout == "", "%s: standings written" % name)
    check(run.stderr.count("\n") == 1 and message in run.stderr, "%s: message %r" % (name, run.stderr))
    check(not [f for f in os.listdir(WORK) if f.startswith("refused.") and f != "refused.jsonl"],
          "%s: files left: %r" % (name, os.listdir(WORK)))

other = [
    ("not JSON", "{\"players\": [\"a\", \"b\"], \"winner\": \"a\"}\n{oops\n", "line 2: not a JSON value"),
    ("players not names", '{"game": "g8", "players": "ab", "winner": "a"}\n', 'game g8: "players" is not a list'),
    # A rating of 0 would seat a player as an empty row: row 3 at 0 makes a duel.
    ("seat at 0", None, "game z2: a rating of 0 leaves a seat empty"),
    ("overflow", None, "game far: the sheet fails in row 2: Floating point overflow"),
]
for name, text, message in other:
    args = []
    if name == "seat at 0":
        args = ["--status", write("zero.jsonl", '{"player": "c", "rating": 0}\n')]
        text = json.dumps(game(["a", "b", "c"], "a", "z2")) + "\n"
    if name == "overflow":
        args = ["--status", write("far.jsonl", '{"player": "top", "rating": 20000}\n')]
        text = json.dumps(game(["top", "low"], "top", "far")) + "\n"
        args += ["--start", "0"]
    run = season(*args, write("bad.jsonl", text))
    check(run.returncode == 1 and message in run.stderr and run.stdout == "", "%s: %r" % (name, run.stderr))

# --- CSV in, CSV out in the same form; the same standings as JSON Lines.
csv = "game;player1;player2;player3;player4;winner;disconnected\r\n" + "".join(
    "%s;%s;%s;%s;%s;%s;%s\r\n" % (g["game"], *(g["players"] + [""] * 4)[:4], g["winner"], "|".join(g["disconnected"]))
    for g in long_games)
run = subprocess.run([PROGRAM, "season", "--csv", "--start", "1500", write("games.csv", csv)], capture_output=True)
answer = run.stdout.decode("utf-8")
rows = answer.split("\r\n")
check(run.returncode == 0 and rows[0] == "rank;player;rating;change;games;wins;losses;disconnects;status",
      "CSV header %r (%r)" % (rows[0], run.stderr))
check([r.split(";")[1:3] for r in rows[1:-1]] == [[p["player"], str(p["rating"])] for p in whole],
      "CSV standings differ from JSON Lines")
utf16 = subprocess.run([PROGRAM, "season", "--csv", "--start", "1500", write("games16.csv", "\ufeff" + csv, "utf-16-le")],
                       capture_output=True)
check(utf16.stdout[:2] == b"\xff\xfe" and utf16.stdout[2:].decode("utf-16-le") == answer,
      "UTF-16 CSV not answered in UTF-16")

# --- The chart: an SVG with a line and a legend entry per shown player,
# names written as text (never markup), that renders.
svg = os.path.join(WORK, "chart.svg")
tricky = [game(["<b>&amp;", "ana"], "<b>&amp;"), game(["ana", "bo"], "ana")]
run = season("--plot", svg, "--players", "<b>&amp;,ana", games_file("tricky.jsonl", tricky))
tree = ElementTree.parse(svg)
ns = "{http://www.w3.org/2000/svg}"
texts = [t.text for t in tree.iter(ns + "text")]
check(run.returncode == 0 and len(list(tree.iter(ns + "polyline"))) == 2, "chart lines: %s" % run.stderr)
check(any(t and t.startswith("<b>&amp;") for t in texts) and "Jogos" in texts and "Rating" in texts,
      "chart texts %r" % texts)
if shutil.which("rsvg-convert"):
    png = subprocess.run(["rsvg-convert", svg], capture_output=True)
    check(png.returncode == 0 and png.stdout[:8] == b"\x89PNG\r\n\x1a\n", "rsvg-convert: %r" % png.stderr)

# --- A longer season against the plain replay, line by line through --log.
rng = random.Random(2024)
names = ["player %d" % i for i in range(60)]
reference_games = []
for i in range(3000):
    players = rng.sample(names, rng.choice([2, 2, 3, 4]))
    winner = rng.choice(players)
    gone = [p for p in players if p != winner and rng.random() < 0.05]
    reference_games.append(game(players, winner, "r%d" % i, gone))
path = games_file("reference.jsonl", reference_games)
log = os.path.join(WORK, "reference.log")
run = season("--log", log, path)
ours = open(log, encoding="utf-8").read().splitlines()
theirs = subprocess.run([REFERENCE, path, "1000"], capture_output=True, text=True, check=True).stdout.splitlines()
check(run.returncode == 0 and len(ours) == 3000, "reference season: %s" % run.stderr)
for number, (a, b) in enumerate(zip(ours, theirs), 1):
    if a != b:
        failures.append("game %d differs from the plain replay:\n  %s\n  %s" % (number, a, b))
        break
check(len(ours) == len(theirs), "log lengths %d and %d" % (len(ours), len(theirs)))

shutil.rmtree(WORK)
if failures:
    print("\n".join(failures))
    print("0 passed, %d failed" % len(failures))
    sys.exit(1)
print("season: every case passed")
