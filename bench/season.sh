#!/usr/bin/env bash
# A season of GAMES games (default 1,000,000; 5,000 players; 2, 3 and 4
# players a game, some disconnects) replayed three ways, timed side by side
# in one run as each process's CPU time (user + system), reading the file
# included:
#   ladder-calc season                the replay
#   openskill (npm)                   one rate() per game, winner first, others tied
#   ladder-calc --jsonl --numbers -j 1   the same games' sheets as a plain batch
# Goals: the replay at least 30 times faster than openskill, and within 1.3
# times the plain batch of its sheets.
#
#   bash bench/season.sh [GAMES] [ROUNDS]    (defaults 1000000 and 3)
set -euo pipefail
cd "$(dirname "$0")/.."
games=${1:-1000000}
rounds=${2:-3}

[[ -x /usr/bin/time ]] || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends time
if ! cmp -s bench/season/package-lock.json bench/season/node_modules/.installed-lock.json; then
  (cd bench/season && npm ci --no-audit --no-fund --loglevel=error)
  cp bench/season/package-lock.json bench/season/node_modules/.installed-lock.json
fi
cmake --preset default >/dev/null
cmake --build --preset default --target ladder-calc >/dev/null
calc=$PWD/build/default/cli/ladder-calc

work=build/default/bench-data
mkdir -p "$work"
file=$work/season-$games.jsonl
sheets=$work/season-$games-sheets.jsonl
if [[ ! -s $file ]]; then
  python3 - "$games" > "$file" <<'PY'
import json, random, sys
rng = random.Random(1)
names = ["player%04d" % i for i in range(5000)]
out = sys.stdout
for i in range(int(sys.argv[1])):
    players = rng.sample(names, rng.choice((2, 2, 3, 4)))
    winner = rng.choice(players)
    gone = [p for p in players if p != winner and rng.random() < 0.03]
    out.write(json.dumps({"game": "g%d" % i, "players": players, "winner": winner, "disconnected": gone}) + "\n")
PY
fi
if [[ ! -s $sheets ]]; then
  # The sheets the replay builds, from its own log.
  "$calc" season --log "$work/season.log" "$file" >/dev/null
  python3 -c '
import json, sys
for line in open(sys.argv[1]):
    g = json.loads(line)
    print(json.dumps({"ratings": g["ratings"], "status": g["status"]}))' "$work/season.log" > "$sheets"
  rm -f "$work/season.log"
fi

cpu() {  # CPU seconds of one command, its output thrown away
  /usr/bin/time -f '%U %S' -o "$work/time" "$@" >/dev/null
  awk '{ printf "%.3f", $1 + $2 }' "$work/time"
}
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((round = 1; round <= rounds; round++)); do
  replay=$(cpu "$calc" season "$file")
  batch=$(cpu "$calc" --jsonl --numbers -j 1 "$sheets")
  openskill=$(cpu node bench/season/openskill_replay.mjs "$file")
  awk -v r="$replay" -v b="$batch" -v o="$openskill" -v n="$round" 'BEGIN {
    printf "round %d: season %.2f s, plain batch %.2f s, openskill %.2f s: openskill/season %.1f (goal >= 30), season/batch %.2f (goal <= 1.3)\n",
      n, r, b, o, o / r, r / b }'
done
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
