#!/usr/bin/env bash
# Builds both Extended80 backends and runs the engine benchmarks of each,
# then prints the portable (MPFR) backend's CPU time as a multiple of the
# native (x87) one's, benchmark by benchmark (medians of REPETITIONS runs).
set -euo pipefail
cd "$(dirname "$0")/.."
repetitions=${REPETITIONS:-5}
bash scripts/build.sh default >/dev/null
bash scripts/build.sh soft >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for preset in default soft; do
  echo "== engine_bench, preset $preset"
  "build/$preset/bench/engine_bench" --benchmark_repetitions="$repetitions" \
    --benchmark_report_aggregates_only=true \
    --benchmark_out="$work/$preset.csv" --benchmark_out_format=csv
done
echo
echo "Median CPU time per operation, native vs portable:"
awk -F, '
  FNR == 1 { file++ }
  $1 ~ /_median"$/ {
    name = $1; gsub(/"|_median/, "", name)
    if (file == 1) { native[name] = $4; order[++n] = name } else portable[name] = $4
  }
  END {
    printf "  %-24s %12s %12s %8s\n", "benchmark", "native ns", "portable ns", "ratio"
    for (i = 1; i <= n; i++) {
      b = order[i]
      printf "  %-24s %12.2f %12.2f %8.2f\n", b, native[b], portable[b], portable[b] / native[b]
    }
  }' "$work/default.csv" "$work/soft.csv"
