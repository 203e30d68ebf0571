#!/usr/bin/env bash
# A long season two ways, on the same games: through the library's C
# interface (bench/SeasonBench.c, the games already in memory) and through
# ladder-calc season --jsonl (which reads them from JSON Lines), in CPU time;
# the two standings must be the same, byte for byte.
#
#   bash bench/season_library.sh [GAMES] [PLAYERS]    (defaults 1000000 and 5000)
set -euo pipefail
cd "$(dirname "$0")/.."
games=${1:-1000000}
players=${2:-5000}

cmake --preset default >/dev/null
cmake --build --preset default --target ladder-calc season_bench >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build/default/bench/season_bench "$games" "$players" "$work/games.jsonl" "$work/library.jsonl"
echo "games file: $(stat -c %s "$work/games.jsonl") bytes"
TIMEFORMAT='ladder-calc season --jsonl: %U s user + %S s system CPU, %R s wall'
time build/default/cli/ladder-calc season --jsonl "$work/games.jsonl" >"$work/cli.jsonl"
if cmp -s "$work/library.jsonl" "$work/cli.jsonl"; then
  echo "standings: the same ($(wc -l <"$work/cli.jsonl") players)"
else
  echo "standings differ" >&2
  exit 1
fi
