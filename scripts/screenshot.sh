#!/usr/bin/env bash
# Real-display check: starts the calculator under Xvfb with a window manager
# (openbox), uses it from the keyboard and the mouse as a user would, saves
# screenshots into docs/ (each window with its frame and title bar), and ends
# it through "Sair".
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ "${1:-}" != --on-display ]]; then
  bash scripts/lib/install-deps.sh run
  bash scripts/lib/build.sh run
  exec xvfb-run -a -s "-screen 0 1280x800x24" bash "$0" --on-display
fi

build=build/run
program=$build/app/vantrel-ladder
mkdir -p docs
pid=""
wm=""
fail() { echo "screenshot.sh: $*" >&2; exit 1; }
finish() {
  [[ -n $pid ]] && kill "$pid" 2>/dev/null
  [[ -n $wm ]] && kill "$wm" 2>/dev/null
  true
}
trap finish EXIT
# shellcheck source=scripts/lib/display-session.sh
source scripts/lib/display-session.sh
# shellcheck source=/dev/null
source "$build/BuildFacts.sh"
# Waits for a visible window whose title matches a pattern; prints its id.
window() { wait_for_window "$1" 10; }
# Saves a window as seen, frame and title bar included.
shoot() {
  local x y w h left right top bottom
  x=$(xwininfo -id "$1" | awk '/Absolute upper-left X/ {print $4}')
  y=$(xwininfo -id "$1" | awk '/Absolute upper-left Y/ {print $4}')
  w=$(xwininfo -id "$1" | awk '/Width:/ {print $2}')
  h=$(xwininfo -id "$1" | awk '/Height:/ {print $2}')
  read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  import -window root -crop "$((w + left + right))x$((h + top + bottom))+$((x - left))+$((y - top))" +repage "$2"
}

start_window_manager
"$program" 2>/dev/null &
pid=$!
main=$(window "$(title_pattern "$LADDER_MAIN_WINDOW_TITLE")") || fail "the main window did not appear"
settle
# The task-bar/icon text is the application's title, the caption the window's.
xprop -id "$main" _NET_WM_ICON_NAME | grep -qF "\"$LADDER_PRODUCT_NAME\"" ||
  fail "the main window's icon name is not the application title"

# A two-player run, from the keyboard: Edit1 starts with its "0" selected.
xdotool windowactivate --sync "$main"
settle
xdotool type 1200
xdotool key Tab Tab
xdotool type 1000
xdotool key Tab Tab Tab Tab Tab Tab space
settle
shoot "$main" docs/main-window.png

# The keyboard on a status group: its focus mark shows on the black.
xdotool key Tab Tab
settle
shoot "$main" docs/status-focus.png

# "Ajuda" > "Sobre"; Enter presses its "Ok".
about_title=$(title_pattern "$(python3 ui/design/designfile.py ui/qt/About.ui |
  python3 -c 'import json, sys; print(json.load(sys.stdin)["caption"])')")
xdotool key alt
xdotool key Right Down Return
about=$(window "$about_title") || fail "the About window did not appear"
settle
# A window of its own with no task-bar entry, not tied above the main window.
xprop -id "$about" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR || fail "the About window has a task-bar entry"
xprop -id "$about" WM_TRANSIENT_FOR | grep -q "not found" || fail "the About window is tied to another window"
shoot "$about" docs/about-window.png
xdotool key Return
settle
if xdotool search --onlyvisible --name "$about_title" >/dev/null; then
  fail "Ok did not hide the About window"
fi

# A rating the conversion rejects: the box names it.
xdotool windowactivate --sync "$main"
settle
xdotool key shift+Tab ctrl+a
xdotool type abc
xdotool key Tab Tab Tab Tab Tab Tab Tab Tab space
box=$(window "$(title_pattern "$LADDER_PRODUCT_NAME")") || fail "no box for 'abc'"
settle
shoot "$box" docs/error-box.png
xdotool key Return
settle

# A rating of 301 characters: the box wraps the whole message.
xdotool windowactivate --sync "$main"
settle
xdotool key shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab ctrl+a
xdotool type --delay 2 "$(printf '7%.0s' $(seq 301))"
xdotool key Tab Tab Tab Tab Tab Tab Tab Tab space
box=$(window "$(title_pattern "$LADDER_PRODUCT_NAME")") || fail "no box for the long rating"
settle
shoot "$box" docs/error-box-long.png
xdotool key Return
settle

# "Arquivo" > "Sair" ends the program with exit code 0.
quit_through_menu "$main"
[[ $status -eq 0 ]] || fail "the program ended with exit code $status"
echo "Screenshots saved: docs/main-window.png docs/status-focus.png docs/about-window.png docs/error-box.png" \
  "docs/error-box-long.png"
