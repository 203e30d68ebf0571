#!/usr/bin/env bash
# Throughput of ladder-calc --jsonl against jq merely re-printing the same
# lines (jq -c .), timed in alternation in the same run, with peak memory;
# and of ladder-calc --csv on the same sheets as CSV.
# Goals: ladder-calc --jsonl takes at most a tenth of jq's time, in constant
# memory; the CSV batch at most twice the JSON Lines batch's time.
#
#   bash bench/cli_throughput.sh [LINES] [ROUNDS]    (defaults 1000000 and 5)
#
# Needs jq and GNU time (installed here when missing, as root on Debian).
set -euo pipefail
cd "$(dirname "$0")/.."

lines=${1:-1000000}
rounds=${2:-5}
goal=0.07
csv_goal=2

missing=()
command -v jq >/dev/null || missing+=(jq)
[[ -x /usr/bin/time ]] || missing+=(time)
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake --preset default >/dev/null
cmake --build --preset default --target ladder-calc >/dev/null
calc=$PWD/build/default/cli/ladder-calc

work=build/default/bench-data
mkdir -p "$work"
sheets=$work/sheets-$lines.jsonl
small=$work/sheets-$((lines / 10)).jsonl
csv=$work/sheets-$lines.csv
for n in "$lines" $((lines / 10)); do
  [[ -s $work/sheets-$n.jsonl ]] || python3 bench/generate_sheets.py "$n" > "$work/sheets-$n.jsonl"
done
[[ -s $csv ]] || python3 bench/generate_sheets.py --csv "$lines" > "$csv"

# The batch must answer every line before its speed means anything.
answered=$("$calc" --jsonl "$sheets" | wc -l)
[[ $answered == "$lines" ]] || { echo "ladder-calc answered $answered of $lines lines" >&2; exit 1; }
answered=$("$calc" --csv "$csv" | wc -l)
[[ $answered == $((lines + 1)) ]] || { echo "ladder-calc answered $answered of $lines rows and the header" >&2; exit 1; }

# Prints "seconds peak-KiB" for one run of the command.
measure() {
  /usr/bin/time -f '%e %M' -o "$work/time.txt" "$@" >/dev/null
  cat "$work/time.txt"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: >"$work/jq.txt"; : >"$work/calc.txt"; : >"$work/calc1.txt"; : >"$work/small.txt"; : >"$work/csv.txt"
for ((round = 1; round <= rounds; round++)); do
  measure jq -c . "$sheets" >>"$work/jq.txt"
  measure "$calc" --jsonl "$sheets" >>"$work/calc.txt"
  measure "$calc" -j 1 --jsonl "$sheets" >>"$work/calc1.txt"
  measure "$calc" --jsonl "$small" >>"$work/small.txt"
  measure "$calc" --csv "$csv" >>"$work/csv.txt"
done

jq_s=$(cut -d' ' -f1 "$work/jq.txt" | median)
calc_s=$(cut -d' ' -f1 "$work/calc.txt" | median)
calc1_s=$(cut -d' ' -f1 "$work/calc1.txt" | median)
calc_kib=$(cut -d' ' -f2 "$work/calc.txt" | sort -n | tail -1)
calc1_kib=$(cut -d' ' -f2 "$work/calc1.txt" | sort -n | tail -1)
small_kib=$(cut -d' ' -f2 "$work/small.txt" | sort -n | tail -1)
jq_kib=$(cut -d' ' -f2 "$work/jq.txt" | sort -n | tail -1)
csv_s=$(cut -d' ' -f1 "$work/csv.txt" | median)
csv_kib=$(cut -d' ' -f2 "$work/csv.txt" | sort -n | tail -1)
jobs=$(nproc)

awk -v lines="$lines" -v rounds="$rounds" -v jq="$jq_s" -v calc="$calc_s" -v calc1="$calc1_s" \
    -v kib="$calc_kib" -v kib1="$calc1_kib" -v small="$small_kib" -v jqkib="$jq_kib" -v goal="$goal" \
    -v jobs="$jobs" -v csv="$csv_s" -v csvkib="$csv_kib" -v csvgoal="$csv_goal" 'BEGIN {
  printf "%d sheets, median of %d alternating rounds, %d processors\n", lines, rounds, jobs
  printf "  jq -c .                  %7.2f s  %9.0f sheets/s  peak %6d KiB\n", jq, lines / jq, jqkib
  printf "  ladder-calc --jsonl      %7.2f s  %9.0f sheets/s  peak %6d KiB  ratio %.3f\n", calc, lines / calc, kib, calc / jq
  printf "  ladder-calc -j 1 --jsonl %7.2f s  %9.0f sheets/s  peak %6d KiB  ratio %.3f\n", calc1, lines / calc1, kib1, calc1 / jq
  printf "  ladder-calc --csv        %7.2f s  %9.0f sheets/s  peak %6d KiB  %.2f times --jsonl\n", csv, lines / csv, csvkib, csv / calc
  printf "  peak with a tenth of the sheets: %d KiB (constant memory: about the same as above)\n", small
  printf "goal: ratio <= %.2f: %s\n", goal, (calc / jq <= goal) ? "met" : "not met"
  printf "goal: CSV at most %d times JSON Lines: %s\n", csvgoal, (csv / calc <= csvgoal) ? "met" : "not met"
}'
