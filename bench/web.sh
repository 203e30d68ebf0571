#!/usr/bin/env bash
# The WebAssembly build's figures:
#  1. the site's size and the page's start-up in headless chromium against the
#     bare sheet, cold and from the service worker's cache, on a 390 x 844
#     phone with its processor slowed four times (bench/web_page.mjs; goals:
#     <= 1.3x, site <= 300 KB); Lighthouse's mobile and desktop presets
#     (bench/web_lighthouse.mjs);
#  2. ladder-calc's batch under Node against the native `ladder-calc -j 1` on
#     the same sheets (goal: at most 3 times the native time).
#
#   bash bench/web.sh [LINES] [ROUNDS]    (defaults 1000000 and 3)
#
# Needs GNU time (installed here when missing, as root on Debian).
set -euo pipefail
cd "$(dirname "$0")/.."

lines=${1:-1000000}
rounds=${2:-3}
goal=3
[[ -x /usr/bin/time ]] || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends time

cmake --preset default >/dev/null
cmake --build --preset default --target ladder-calc >/dev/null
cmake --preset web >/dev/null
cmake --build --preset web >/dev/null
cmake --build --preset web --target web_bare_page >/dev/null

echo "== The page"
node bench/web_page.mjs build/web build/web-wasm/web/bare

echo "== Lighthouse, mobile and desktop presets"
(cd bench/lighthouse && npm ci --no-audit --no-fund --loglevel=error)
node bench/web_lighthouse.mjs build/web || echo "(Lighthouse goals not all met)"

echo "== ladder-calc --jsonl: WebAssembly under Node against native -j 1"
native=$PWD/build/default/cli/ladder-calc
wasm=$PWD/build/web-node/ladder-calc.mjs
work=build/web-wasm/bench-data
mkdir -p "$work"
sheets=$work/sheets-$lines.jsonl
[[ -s $sheets ]] || python3 bench/generate_sheets.py "$lines" > "$sheets"

# The two must agree before their times mean anything.
cmp <("$native" -j 1 --jsonl "$sheets") <(node "$wasm" --jsonl "$sheets") ||
  { echo "the WebAssembly build's answers differ from the native program's" >&2; exit 1; }

# Wall-clock and processor seconds of one run, as "wall cpu".
seconds() {
  /usr/bin/time -f '%e %U %S' -o "$work/time.txt" "$@" >/dev/null
  awk '{ printf "%.3f %.3f\n", $1, $2 + $3 }' "$work/time.txt"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: >"$work/native.txt"; : >"$work/wasm.txt"
for ((round = 1; round <= rounds; round++)); do
  seconds "$native" -j 1 --jsonl "$sheets" >>"$work/native.txt"
  seconds node "$wasm" --jsonl "$sheets" >>"$work/wasm.txt"
done
native_s=$(cut -d' ' -f1 "$work/native.txt" | median)
wasm_s=$(cut -d' ' -f1 "$work/wasm.txt" | median)
native_cpu=$(cut -d' ' -f2 "$work/native.txt" | median)
wasm_cpu=$(cut -d' ' -f2 "$work/wasm.txt" | median)
awk -v lines="$lines" -v rounds="$rounds" -v n="$native_s" -v w="$wasm_s" -v nc="$native_cpu" -v wc="$wasm_cpu" \
    -v goal="$goal" 'BEGIN {
  printf "%d sheets, median of %d alternating rounds (wall clock; processor time)\n", lines, rounds
  printf "  native ladder-calc -j 1 --jsonl   %7.2f s  %9.0f sheets/s   cpu %6.2f s\n", n, lines / n, nc
  printf "  node ladder-calc.mjs --jsonl      %7.2f s  %9.0f sheets/s   cpu %6.2f s\n", w, lines / w, wc
  printf "goal: at most %dx the native time: %.2fx wall, %.2fx cpu: %s\n", goal, w / n, wc / nc, (w / n <= goal) ? "met" : "not met"
}'
