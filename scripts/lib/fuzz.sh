#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time
# (FUZZ_SECONDS each, default 20) from its seed corpus. New inputs go to a
# scratch folder, so the repository's corpus stays as committed.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds="${FUZZ_SECONDS:-20}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
for corpus in tests/fuzz/corpus/*/; do
  name="$(basename "$corpus")"
  target="build/fuzz/tests/fuzz/Fuzz$(echo "$name" | sed -E 's/(^|_)([a-z])/\U\2/g')"
  mkdir -p "$scratch/$name"
  echo "fuzzing $name for ${seconds}s"
  status=0
  "$target" -max_total_time="$seconds" -max_len=65536 -print_final_stats=1 \
    -artifact_prefix="$scratch/" "$scratch/$name" "$corpus" >"$scratch/$name.log" 2>&1 || status=$?
  grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb|Done)" "$scratch/$name.log" || true
  if ((status != 0)); then
    tail -n 40 "$scratch/$name.log" >&2
    echo "fuzzing $name found a failing input (exit $status)" >&2
    exit 1
  fi
done
