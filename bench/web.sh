#!/usr/bin/env bash
# The WebAssembly build's figures:
#  1. the page's size and its start-up in headless chromium against the bare
#     sheet (bench/web_page.mjs; goals: <= 1.5x, <= 300 KB transferred);
#  2. ladder-calc's batch under Node against the native `ladder-calc -j 1` on
#     the same sheets (goal: at most 3 times the native time).
#
#   bash bench/web.sh [LINES] [ROUNDS]    (defaults 1000000 and 3)
set -euo pipefail
cd "$(dirname "$0")/.."

lines=${1:-1000000}
rounds=${2:-3}
goal=3

cmake --preset default >/dev/null
cmake --build --preset default --target ladder-calc >/dev/null
cmake --preset web >/dev/null
cmake --build --preset web >/dev/null
cmake --build --preset web --target web_bare_page >/dev/null

echo "== The page"
node bench/web_page.mjs build/web build/web-wasm/web/bare

echo "== ladder-calc --jsonl: WebAssembly under Node against native -j 1"
native=$PWD/build/default/cli/ladder-calc
wasm=$PWD/build/web/ladder-calc.mjs
work=build/web-wasm/bench-data
mkdir -p "$work"
sheets=$work/sheets-$lines.jsonl
[[ -s $sheets ]] || python3 bench/generate_sheets.py "$lines" > "$sheets"

# The two must agree before their times mean anything.
cmp <("$native" -j 1 --jsonl "$sheets") <(node "$wasm" --jsonl "$sheets") ||
  { echo "the WebAssembly build's answers differ from the native program's" >&2; exit 1; }

seconds() {
  local start=$EPOCHREALTIME
  "$@" >/dev/null
  awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.3f\n", b - a }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: >"$work/native.txt"; : >"$work/wasm.txt"
for ((round = 1; round <= rounds; round++)); do
  seconds "$native" -j 1 --jsonl "$sheets" >>"$work/native.txt"
  seconds node "$wasm" --jsonl "$sheets" >>"$work/wasm.txt"
done
native_s=$(median <"$work/native.txt")
wasm_s=$(median <"$work/wasm.txt")
awk -v lines="$lines" -v rounds="$rounds" -v n="$native_s" -v w="$wasm_s" -v goal="$goal" 'BEGIN {
  printf "%d sheets, median of %d alternating rounds\n", lines, rounds
  printf "  native ladder-calc -j 1 --jsonl   %7.2f s  %9.0f sheets/s\n", n, lines / n
  printf "  node ladder-calc.mjs --jsonl      %7.2f s  %9.0f sheets/s  ratio %.2f\n", w, lines / w, w / n
  printf "goal: ratio <= %d: %s\n", goal, (w / n <= goal) ? "met" : "not met"
}'
