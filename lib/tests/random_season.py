#!/usr/bin/env python3
"""A random season for the bindings' comparison with ladder-calc season, and
ladder-calc's standings for it (the reference).

The games mix duels, threes and fours, disconnected players, games with and
without an id, and names that sort apart only by code point; a few players
are carried over with their counts, some past 30 games.

usage: random_season.py LADDER_CALC [GAMES [PLAYERS [SEED]]]
writes {"games": [...], "status": [...], "standings": [...], "svg": "..."} as one
JSON line (svg: the chart of the ten highest, as --plot draws it)."""

import json
import os
import random
import subprocess
import sys
import tempfile

NAMES = ["ana", "Ana", "\u00e1na", "Zo\u00eb", "zoe", "\u6e21\u8fba", "b\u00e9r\u00e9nice", "o'neil", "x|y", "\U0001F3B2"]


def players(count):
    named = NAMES[:count]
    return named + ["p%02d" % i for i in range(count - len(named))]


def random_season(games=2000, player_count=40, seed=1):
    rng = random.Random(seed)
    names = players(player_count)
    season = []
    for number in range(1, games + 1):
        seats = rng.choice([2, 2, 3, 4])
        table = rng.sample(names, seats)
        winner = rng.choice(table)
        # "x|y" would split in a table's cell of disconnected players.
        disconnected = [name for name in table if name != winner and "|" not in name and rng.random() < 0.1]
        game = {"players": table, "winner": winner, "disconnected": disconnected}
        if number % 7:
            game = {"game": "g%d" % number, **game}
        season.append(game)
    status = [{"player": names[i], "rating": 900 + 40 * i, "games": 20 + 3 * i, "wins": 10 + i, "losses": 8,
               "disconnects": i % 3} for i in range(0, player_count, 5)]
    return season, status


def cli_season(ladder_calc, games, status=None, plot=False, players=None):
    """ladder-calc season --jsonl's standings, one dict per player, and with
    plot its chart (--plot, of the named players if any)."""
    with tempfile.TemporaryDirectory() as folder:
        games_path = os.path.join(folder, "games.jsonl")
        with open(games_path, "w", encoding="utf-8") as out:
            out.writelines(json.dumps(game, ensure_ascii=False) + "\n" for game in games)
        command = [ladder_calc, "season", "--jsonl"]
        if status is not None:
            status_path = os.path.join(folder, "status.jsonl")
            with open(status_path, "w", encoding="utf-8") as out:
                out.writelines(json.dumps(row, ensure_ascii=False) + "\n" for row in status)
            command += ["--status", status_path]
        plot_path = os.path.join(folder, "chart.svg")
        if plot:
            command += ["--plot", plot_path]
        if players:
            command += ["--players", ",".join(players)]
        done = subprocess.run(command + [games_path], capture_output=True, check=True)
        svg = None
        if plot:
            with open(plot_path, encoding="utf-8") as chart:
                svg = chart.read()
    return [json.loads(line) for line in done.stdout.decode("utf-8").splitlines()], svg


def as_table(games):
    """The games as a dict of columns, as a spreadsheet's CSV has them."""
    columns = {name: [] for name in ("game", "player1", "player2", "player3", "player4", "winner", "disconnected")}
    for game in games:
        columns["game"].append(game.get("game"))
        for k in range(4):
            columns["player%d" % (k + 1)].append(game["players"][k] if k < len(game["players"]) else None)
        columns["winner"].append(game["winner"])
        columns["disconnected"].append("|".join(game["disconnected"]))
    return columns


def main():
    ladder_calc = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 2000
    player_count = int(sys.argv[3]) if len(sys.argv) > 3 else 40
    seed = int(sys.argv[4]) if len(sys.argv) > 4 else 1
    games, status = random_season(count, player_count, seed)
    standings, svg = cli_season(ladder_calc, games, status, plot=True)
    sys.stdout.write(json.dumps({"games": games, "status": status, "standings": standings, "svg": svg},
                                ensure_ascii=False) + "\n")


if __name__ == "__main__":
    main()
