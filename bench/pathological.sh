#!/usr/bin/env bash
# Pathological input: rating texts of many megabytes, pasted into the window
# (offscreen) and given to ladder-calc --jsonl as long lines. Prints each
# case's wall time, peak memory (GNU time's maximum resident set size) and
# what came out.
#
#   bash bench/pathological.sh [MEGABYTES]    (default 10)
#
# Needs GNU time (installed here when missing, as root on Debian).
set -euo pipefail
cd "$(dirname "$0")/.."

mb=${1:-10}
[[ -x /usr/bin/time ]] || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends time

cmake --preset default >/dev/null
cmake --build --preset default --target ladder-calc pasted_text_bench >/dev/null
calc=$PWD/build/default/cli/ladder-calc
paste=$PWD/build/default/bench/pasted_text_bench
work=build/default/bench-data/pathological
mkdir -p "$work"

python3 - "$mb" "$work" <<'EOF'
import sys
n = int(float(sys.argv[1]) * 1000 * 1000)
work = sys.argv[2]
cases = {
    "digits": '{"ratings": ["' + "1" * n + '"]}\n',
    "zeros": '{"ratings": ["' + "0" * (n - 4) + '1500", "1400"]}\n',
    "blanks_between": '{"ratings": ["1000",' + " " * n + '"1200"]}\n',
    "unknown_key": '{"' + "k" * n + '": 1}\n',
    "not_json": "x" * n + "\n",
}
for name, line in cases.items():
    with open("%s/%s.jsonl" % (work, name), "w") as f:
        f.write(line)
# Ten such lines, then a short one: memory should follow the longest line, not the file.
with open("%s/ten_lines.jsonl" % work, "w") as f:
    f.write(cases["digits"] * 5 + cases["zeros"] * 5 + '{"ratings": ["1200", "1000"]}\n')
EOF

# measure OUTPUT COMMAND...: runs the command with GNU time, its standard
# output to OUTPUT; prints "seconds peak-MiB".
measure() {
  local output=$1
  shift
  /usr/bin/time -f '%e %M' -o "$work/time.txt" "$@" >"$output" 2>/dev/null || true
  tail -n 1 "$work/time.txt" | awk '{ printf "%6.2f s  %7.1f MiB", $1, $2 / 1024 }'
}

echo "ladder-calc --jsonl, one line of about $mb MB (ten lines plus one for ten_lines):"
for name in digits zeros blanks_between unknown_key not_json ten_lines; do
  file=$work/$name.jsonl
  for jobs in 1 "$(nproc)"; do
    stats=$(measure "$work/out.txt" "$calc" -j "$jobs" --jsonl "$file")
    first=$(head -c 110 "$work/out.txt" | head -n 1)
    printf '  %-15s -j %-2s %s  %d lines out; %s\n' "$name" "$jobs" "$stats" "$(wc -l <"$work/out.txt")" "$first"
  done
done
rm -f "$work/out.txt"

echo "The window (offscreen): about $mb MB pasted into row 1 with Ctrl+V, then \"Processar\" clicked:"
for kind in digits zeros blanks; do
  stats=$(QT_QPA_PLATFORM=offscreen measure "$work/paste.txt" "$paste" "$kind" "$mb")
  printf '  %s  %s\n' "$stats" "$(cat "$work/paste.txt")"
done
