#!/usr/bin/env bash
# Start-up of the Windows calculator under Wine: from process start to its
# painted main window (the program idle for input, nothing left to paint),
# against a bare Win32 window of the same size, measured alternately in the
# same run on a virtual display. Goal: at most 1.2 times the bare window.
#
#   bash bench/win32_start.sh [BUILD_DIR] [RUNS]     (default build/windows, 15)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/windows}
runs=${2:-15}
program=$(realpath "$build/ui/win32/vantrel-ladder.exe")
bare=$(realpath "$build/ui/win32/bare-window.exe")
reader=$(realpath "$build/ui/win32/tests/read-controls.exe")

source scripts/lib/wine-session.sh
trap end_wine_session EXIT
start_wine_session 1280x1024x24
# The wineserver and the desktop process stay up between the runs, as on a
# running Windows session.
wine "$reader" windows >/dev/null

measure() { wine "$reader" start "$1" "$2" 2>/dev/null | tr -d '\r'; }
measure "$program" TForm1 >/dev/null  # warm-up: the files in the page cache
measure "$bare" BareWindow >/dev/null
: >"$work/program"
: >"$work/bare"
for _ in $(seq "$runs"); do
  measure "$program" TForm1 >>"$work/program"
  measure "$bare" BareWindow >>"$work/bare"
done

python3 - "$work/program" "$work/bare" <<'PY'
import statistics, sys
program = [float(x) for x in open(sys.argv[1]).read().split()]
bare = [float(x) for x in open(sys.argv[2]).read().split()]
p, b = statistics.median(program), statistics.median(bare)
print(f"calculator to painted main window: median {p:.1f} ms (min {min(program):.1f}, max {max(program):.1f}, {len(program)} runs)")
print(f"bare Win32 window of the same size: median {b:.1f} ms (min {min(bare):.1f}, max {max(bare):.1f}, {len(bare)} runs)")
ratio = p / b
print(f"ratio {ratio:.2f} (goal at most 1.2: {'met' if ratio <= 1.2 else 'NOT met'})")
PY
