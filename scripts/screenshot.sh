#!/usr/bin/env bash
# Real-display check: starts the calculator under Xvfb, uses it from the
# keyboard as a user would, saves screenshots of the main window, the About
# window and a failure's box into docs/, and ends it through "Sair".
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ "${1:-}" != --on-display ]]; then
  bash scripts/install-deps.sh
  bash scripts/build.sh
  exec xvfb-run -a -s "-screen 0 1280x800x24" bash "$0" --on-display
fi

program=./build/default/app/vantrel-ladder
mkdir -p docs

fail() { echo "screenshot.sh: $*" >&2; kill "$pid" 2>/dev/null || true; exit 1; }
settle() { sleep 0.5; }
# Waits for a visible window whose title matches; prints its id.
window() { timeout 10 xdotool search --sync --onlyvisible --name "$1" | head -n1; }

"$program" 2>/dev/null &
pid=$!
main=$(window "^Vantrel's Ladder System V 1\.10$") || fail "the main window did not appear"
settle
# The task-bar/icon text is the application's title, the caption the window's.
xprop -id "$main" _NET_WM_ICON_NAME | grep -qF "\"Vantrel's Ladder System\"" ||
  fail "the main window's icon name is not the application title"
# No window manager here: a click on the empty background activates the window.
# (Edit1 keeps its selected "0" and the focus.)
xdotool mousemove --window "$main" 400 200 click 1
settle

# A two-player run, from the keyboard: Edit1 starts with its "0" selected.
xdotool type 1200
xdotool key Tab Tab
xdotool type 1000
xdotool key Tab Tab Tab Tab Tab Tab space
settle
import -window "$main" docs/main-window.png

# "Ajuda" > "Sobre"; Enter presses its "Ok".
xdotool key alt Right Down Return
about=$(window "^About Vantrel's Ladder System$") || fail "the About window did not appear"
settle
# It belongs to the main window: no task-bar entry of its own.
[[ "$(xprop -id "$about" WM_TRANSIENT_FOR)" == *"$(printf '%#x' "$main")"* ]] ||
  fail "the About window is not the main window's"
import -window "$about" docs/about-window.png
xdotool key Return
settle
if xdotool search --onlyvisible --name "^About Vantrel's Ladder System$" >/dev/null; then
  fail "Ok did not hide the About window"
fi

# A rating the conversion rejects: the box names it. Without a window
# manager nobody hands the focus back to the main window: click it again.
xdotool mousemove --window "$main" 400 200 click 1
settle
xdotool key Tab
xdotool type abc
xdotool key shift+Tab space
box=$(window "^Vantrel's Ladder System$") || fail "no box for 'abc'"
settle
import -window "$box" docs/error-box.png
xdotool key Return
settle

# "Arquivo" > "Sair" ends the program with exit code 0.
xdotool key alt Down Down Return
status=0
wait "$pid" || status=$?
[[ $status -eq 0 ]] || fail "the program ended with exit code $status"
echo "Screenshots saved: docs/main-window.png docs/about-window.png docs/error-box.png"
