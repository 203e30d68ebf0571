#!/usr/bin/env bash
# Builds the engine benchmarks against the three Extended80 backends and runs
# each, then prints the median CPU time per operation of the integer and MPFR
# backends beside the native (x87) one's, and their ratios to it
# (medians of REPETITIONS runs; all runs on this machine, one after another).
set -euo pipefail
cd "$(dirname "$0")/.."
repetitions=${REPETITIONS:-5}
presets=(default integer soft)
for preset in "${presets[@]}"; do
  cmake --preset "$preset" >/dev/null
  cmake --build "build/$preset" --target engine_bench >/dev/null
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for preset in "${presets[@]}"; do
  echo "== engine_bench, preset $preset"
  "build/$preset/bench/engine_bench" --benchmark_repetitions="$repetitions" \
    --benchmark_report_aggregates_only=true \
    --benchmark_out="$work/$preset.csv" --benchmark_out_format=csv
done
echo
echo "Median CPU time per operation: native (x87), integer and MPFR backends:"
awk -F, '
  FNR == 1 { file++ }
  $1 ~ /_median"$/ {
    name = $1; gsub(/"|_median/, "", name)
    if (file == 1) { native[name] = $4; order[++n] = name }
    else if (file == 2) integer[name] = $4
    else mpfr[name] = $4
  }
  END {
    printf "  %-24s %10s %10s %10s %9s %9s\n", "benchmark", "native ns", "integer ns", "MPFR ns", "integer/", "MPFR/"
    printf "  %-24s %10s %10s %10s %9s %9s\n", "", "", "", "", "native", "native"
    for (i = 1; i <= n; i++) {
      b = order[i]
      printf "  %-24s %10.2f %10.2f %10.2f %9.2f %9.2f\n", b, native[b], integer[b], mpfr[b], integer[b] / native[b], mpfr[b] / native[b]
    }
  }' "$work/default.csv" "$work/integer.csv" "$work/soft.csv"
