#!/usr/bin/env bash
# The Windows build's figures: the installer's size (goal: at most 3 MB) and
# ladder-calc.exe --jsonl -j 1 under Wine on the million sheets of
# generate_sheets.py against the native Linux program, timed in alternation
# in the same run (goal: at most 1.5 times the native time). Wine runs in a
# fresh prefix of its own, its server started before the first timing.
#
#   bash bench/windows.sh [LINES] [ROUNDS]    (defaults 1000000 and 3)
set -euo pipefail
cd "$(dirname "$0")/.."
lines=${1:-1000000}
rounds=${2:-3}

bash scripts/windows.sh build >/dev/null
cmake --preset default >/dev/null
cmake --build --preset default --target ladder-calc >/dev/null
native=$PWD/build/default/cli/ladder-calc
windows=$PWD/build/windows/cli/ladder-calc.exe

installer=$(ls build/windows/vantrel-ladder-*-win64.exe)
size=$(stat -c %s "$installer")
awk -v s="$size" 'BEGIN { printf "installer: %.2f MB (%d bytes), goal at most 3 MB: %s\n", s / 1e6, s, s <= 3e6 ? "met" : "NOT met" }'
zip=$(ls build/windows/vantrel-ladder-*-win64.zip)
echo "zip: $(stat -c %s "$zip") bytes"

work=build/windows/bench-data
mkdir -p "$work"
sheets=$work/sheets-$lines.jsonl
[[ -s $sheets ]] || python3 bench/generate_sheets.py "$lines" >"$sheets"

prefix=$(mktemp -d)
export WINEPREFIX=$prefix WINEDEBUG=-all
trap 'wineserver -k 2>/dev/null || true; rm -rf "$prefix"' EXIT
wineserver -p
wine wineboot --init 2>/dev/null

# Both must give the same answers before their times mean anything.
cmp <(wine "$windows" --jsonl -j 1 "$sheets") <("$native" --jsonl -j 1 "$sheets") ||
  { echo "the Windows and native answers differ" >&2; exit 1; }

seconds() { local start=$EPOCHREALTIME; "$@" >/dev/null; awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.3f\n", b - a }'; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
: >"$work/native.txt"; : >"$work/wine.txt"; : >"$work/start.txt"
for ((round = 1; round <= rounds; round++)); do
  seconds "$native" --jsonl -j 1 "$sheets" >>"$work/native.txt"
  seconds wine "$windows" --jsonl -j 1 "$sheets" >>"$work/wine.txt"
  # What Wine's start of a program alone costs (the batch of none).
  seconds wine "$windows" --jsonl -j 1 /dev/null >>"$work/start.txt"
done
n=$(median <"$work/native.txt") w=$(median <"$work/wine.txt") s=$(median <"$work/start.txt")
awk -v n="$n" -v w="$w" -v s="$s" -v l="$lines" 'BEGIN {
  printf "ladder-calc --jsonl -j 1, %d sheets (median of the rounds): native %.2f s, Windows under Wine %.2f s: %.2fx, goal at most 1.5x: %s\n",
         l, n, w, w / n, w / n <= 1.5 ? "met" : "NOT met"
  printf "of which Wine starting the program (an empty batch): %.2f s; the batch alone %.2fx\n", s, (w - s) / n }'
