#!/usr/bin/env bash
# compare-dumps.sh REFERENCE_DUMP_COMMAND OTHER_DUMP_COMMAND [SCALE]
# Runs both engine_dump commands (each one string, split at blanks, whose last
# word is the engine_dump binary, e.g. an emulator line) and fails on the
# first difference.
set -euo pipefail
reference=$1 other=$2 scale=${3:-1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

read -r -a reference_command <<<"$reference"
read -r -a other_command <<<"$other"
for tool in "${reference_command[-1]}" "${other_command[-1]}"; do
  if [[ ! -x "$tool" ]]; then
    echo "engine_dump not found: $tool (the native one comes from the default preset's build)" >&2
    exit 1
  fi
done
"${reference_command[@]}" "$scale" >"$work/reference.txt" &
reference_pid=$!
"${other_command[@]}" "$scale" >"$work/other.txt"
wait "$reference_pid"

for dump in reference other; do
  if ! tail -n 1 "$work/$dump.txt" | grep -q '^# end of dump: '; then
    echo "the $dump dump is incomplete" >&2
    exit 1
  fi
done
if cmp -s "$work/reference.txt" "$work/other.txt"; then
  echo "identical: $(tail -n 1 "$work/other.txt" | sed 's/^# end of dump: //'), $(wc -c <"$work/other.txt") bytes"
  exit 0
fi
echo "the dumps differ (reference first):" >&2
diff "$work/reference.txt" "$work/other.txt" | head -n 40 >&2 || true
exit 1
