#!/usr/bin/env bash
# The library's goals, measured in CPU time (the machine may be shared):
# Python's process_many on the million sheets of generate_sheets.py against
# ladder-calc --jsonl -j 1 (goal <= 1.5x), one Python process call against
# the C call (goal <= 5 us above), process_many beside a busy Python thread
# against alone (wall time, goal <= 1.5x), one npm processSheet call in Node
# (goal <= 2 us), npm processMany on a million sheets as typed arrays against
# ladder-calc --jsonl --numbers -j 1 (goal <= 2x), and the npm package's size.
#
#   bash bench/bindings.sh [LINES] [ROUNDS]    (defaults 1000000 and 3)
set -euo pipefail
cd "$(dirname "$0")/.."
lines=${1:-1000000}
rounds=${2:-3}

cmake --preset default >/dev/null
cmake --build --preset default --target ladder-calc vantrel_ladder_python ladder_call_bench >/dev/null
cmake --preset web >/dev/null
cmake --build --preset web --target npm_package >/dev/null

sheets=$(mktemp --suffix=.jsonl)
trap 'rm -f "$sheets"' EXIT
python3 bench/generate_sheets.py "$lines" >"$sheets"

PYTHONPATH=build/default/python /usr/bin/python3 bench/bindings_python.py \
  build/default/cli/ladder-calc "$sheets" build/default/bench/ladder_call_bench "$rounds"
PYTHONPATH=build/default/python /usr/bin/python3 bench/bindings_python_busy.py "$lines" "$rounds"
node bench/bindings_node.mjs build/web-wasm/npm/vantrel-ladder build/default/cli/ladder-calc "$lines" "$rounds"
tarball=$(ls build/web-wasm/npm/vantrel-ladder-*.tgz)
echo "npm package: $(stat -c %s "$tarball") bytes packed ($(basename "$tarball")), $(du -sb build/web-wasm/npm/vantrel-ladder | cut -f1) bytes unpacked"
