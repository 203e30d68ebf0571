#!/usr/bin/env bash
# The windows on a real X display with a window manager (Xvfb and openbox)
# and the accessibility bus a screen reader uses: what the offscreen suites
# cannot show. Driven with xdotool as a user drives it; read back through
# the window manager's properties, screenshots and AT-SPI.
# Usage: DisplayTest.sh PROGRAM
set -euo pipefail
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
if [[ "${2:-}" != --on-display ]]; then
  # Displays from 140 up: apart from other tests that start Xvfb at the same time.
  exec xvfb-run -a -n 140 -s "-screen 0 1280x800x24" dbus-run-session -- bash "$0" "$program" --on-display
fi

work=$(mktemp -d)
pid=""
wm=""
finish() {
  [[ -n $pid ]] && kill "$pid" 2>/dev/null
  [[ -n $wm ]] && kill "$wm" 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT

failures=0
check() {
  local what=$1
  shift
  if "$@"; then echo "ok - $what"; else echo "not ok - $what"; failures=$((failures + 1)); fi
}
probe() { /usr/bin/python3 "$here/atspi_probe.py" "$@"; }
# shellcheck source=scripts/lib/display-session.sh
source "$here/../../scripts/lib/display-session.sh"
# Waits for a visible window whose title matches; prints its id. Without it
# nothing after can be tried.
window() {
  wait_for_window "$1" 10 && return
  echo "not ok - a window titled $1 appears" >&2
  exit 1
}
click_on() { # NAME [CHILD] [DX DY]: clicks an object, by default in its middle
  local x y w h
  read -r x y w h < <(probe extents "$1" ${2:+"$2"})
  xdotool mousemove $((x + ${3:-w / 2})) $((y + ${4:-h / 2})) click 1
  settle
}
type_into() { # NAME TEXT: replaces a rating field's text from the keyboard
  click_on "$1"
  xdotool key ctrl+a
  xdotool type --delay 5 "$2"
}
stacked_above() { # A B: window A is above window B
  local order
  order=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/, / /g')
  local a b i=0 ia=-1 ib=-1
  a=$(printf '%#x' "$1")
  b=$(printf '%#x' "$2")
  for w in $order; do
    [[ $w == "$a" ]] && ia=$i
    [[ $w == "$b" ]] && ib=$i
    i=$((i + 1))
  done
  ((ia > ib && ib >= 0))
}
mapped() { xwininfo -id "$1" | grep -q "Map State: IsViewable"; }
iconic() { xprop -id "$1" WM_STATE | grep -q "Iconic"; }
has_state() { xprop -id "$1" _NET_WM_STATE | grep -q "$2"; }
no_transient() { xprop -id "$1" WM_TRANSIENT_FOR | grep -q "not found"; }
transient_for() { [[ "$(xprop -id "$1" WM_TRANSIENT_FOR)" == *"$(printf '%#x' "$2")" ]]; }
is() { [[ "$1" == "$2" ]] || { echo "  got: $1" >&2; false; }; }

start_window_manager
# A screen reader's session has the accessibility bus running; the variable
# stands for the screen reader asking applications to take part.
probe start-bus
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" 2>"$work/stderr" &
pid=$!
product=${LADDER_PRODUCT_NAME:?from the build (ctest sets it)}
# The About window's caption, as its Designer file gives it.
about_caption=$(python3 "$here/../../ui/design/designfile.py" "$here/../../ui/qt/About.ui" |
  python3 -c 'import json, sys; print(json.load(sys.stdin)["caption"])')
main=$(window "$(title_pattern "${LADDER_MAIN_WINDOW_TITLE:?from the build (ctest sets it)}")")
probe wait "Jogador 1 Ganha"
settle

# --- The focus mark of a status group shows on black.
click_on "Jogador 1 Rating"
xdotool key Tab
settle
check "Tab from Edit1 reaches status group 1" is "$(probe focused)" "Jogador 1 Status / MENOS de 30 jogos"
read -r gx gy gw gh < <(probe extents "Jogador 1 Status")
import -window root -crop "${gw}x${gh}+${gx}+${gy}" "$work/focused.png"
xdotool key Tab
settle
import -window root -crop "${gw}x${gh}+${gx}+${gy}" "$work/unfocused.png"
# The pixels the focus changes are the mark: light on the black, and enough
# of them to ring the text.
mark=$(/usr/bin/python3 - "$work/focused.png" "$work/unfocused.png" <<'PY'
import subprocess, sys
def pixels(path):
    out = subprocess.run(["convert", path, "-depth", "8", "txt:-"], capture_output=True, text=True, check=True).stdout
    found = {}
    for line in out.splitlines()[1:]:
        where, colour = line.split(":", 1)
        found[where] = tuple(int(float(c)) for c in colour.split("(")[1].split(")")[0].split(",")[:3])
    return found
focused, unfocused = pixels(sys.argv[1]), pixels(sys.argv[2])
changed = [focused[p] for p in focused if focused[p] != unfocused[p]]
light = [c for c in changed if min(c) >= 192]
print(len(changed), len(light))
PY
)
read -r changed light <<<"$mark"
check "the focus mark is drawn in light pixels on black ($light of $changed changed pixels)" \
  test "$changed" -ge 60 -a "$light" -eq "$changed"

# --- An item is its whole box, w - 10 wide, for the mouse and for screen
# readers: a click right of its text selects it.
read -r x y w h < <(probe extents "Jogador 2 Status" 1)
read -r _ _ gw _ < <(probe extents "Jogador 2 Status")
check "item 1 of group 2 is $((gw - 10)) wide to screen readers" is "$w" $((gw - 10))
xdotool mousemove $((x + w - 3)) $((y + h / 2)) click 1
settle
check "a click at the right end of item 1 selects it" is "$(probe checked "Jogador 2 Status" 1)" true
read -r x y w h < <(probe extents "Jogador 2 Status" 0)
xdotool mousemove $((x + w - 3)) $((y + h - 2)) click 1
settle
check "a click at the bottom right of item 0 selects it" is "$(probe checked "Jogador 2 Status" 0)" true

# --- A run is told to screen readers, and its results read as text.
type_into "Jogador 1 Rating" 1200
type_into "Jogador 2 Rating" 1000
read -r x y w h < <(probe extents Processar)
probe events -- xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1 >"$work/events"
settle
expected="Jogador 1 Ganha: 12
Jogador 1 Perde: 37
Jogador 1 Prob: 76%
Jogador 2 Ganha: 37
Jogador 2 Perde: 12
Jogador 2 Prob: 24%"
check "the run's six new values reach AT-SPI as text insertions, in order" is "$(cat "$work/events")" "$expected"
check "row 1's chance reads as its text" is "$(probe text "Jogador 1 Prob")" "76%"

# --- The error box belongs to the window it blocks and stays with it.
xdotool windowactivate --sync "$main"
settle
type_into "Jogador 1 Rating" abc
click_on Processar
box=$(window "$(title_pattern "$product")")
settle
check "the box is transient for the main window" transient_for "$box" "$main"
check "the box is modal" has_state "$box" _NET_WM_STATE_MODAL
check "the box is an alert with the message as text" is "$(probe alert)" "alert
'abc' is not a valid integer value."
check "the box is above the main window" stacked_above "$box" "$main"
xdotool windowminimize "$box"
settle
check "minimising the box never leaves the main window on screen without it" \
  bash -c "! xwininfo -id $main | grep -q IsViewable || xwininfo -id $box | grep -q IsViewable"
xdotool windowactivate "$main"
settle
check "restored, the box is on screen" mapped "$box"
check "... above the main window" stacked_above "$box" "$main"
xdotool windowactivate "$box"
xdotool key Return
settle
check "Enter dismisses the box" bash -c "! xdotool search --onlyvisible --name \"\$1\" >/dev/null" _ "$(title_pattern "$product")"

# A long rating: the box stays within the screen and its last character is
# inside it.
long=$(printf '7%.0s' $(seq 301))
xdotool windowactivate --sync "$main"
type_into "Jogador 1 Rating" "$long"
click_on Processar
box=$(window "$(title_pattern "$product")")
settle
eval "$(xdotool getwindowgeometry --shell "$box")"
check "the long message's box lies within the screen (${WIDTH}x${HEIGHT}+${X}+${Y})" \
  test "$X" -ge 0 -a "$Y" -ge 0 -a $((X + WIDTH)) -le 1280 -a $((Y + HEIGHT)) -le 800
check "the long message is whole" is "$(probe alert)" "alert
'$long' is not a valid integer value."
check "its last character is inside the box" is "$(probe alert-last-char-inside)" true
xdotool key Return
settle

# --- The About window: no task-bar entry, not kept above the main window,
# minimised and restored with it, read as a dialog in the order it is seen.
xdotool windowactivate --sync "$main"
settle
xdotool key alt
xdotool key Right Down Return
about=$(window "$(title_pattern "$about_caption")")
settle
check "About is not transient for another window" no_transient "$about"
check "About asks for no task-bar entry" has_state "$about" _NET_WM_STATE_SKIP_TASKBAR
check "About asks for no pager entry" has_state "$about" _NET_WM_STATE_SKIP_PAGER
check "About reads as a dialog, in the order it is seen" is "$(probe dialog "$about_caption")" \
  "dialog
label: $product
image: 
label: UIN : 000000000
label: ladder@example.invalid
label: https://ladder.example.invalid/
label: TOTALY FREEWARE
push button: Ok"
check "About starts above the main window" stacked_above "$about" "$main"
xdotool mousemove --window "$main" 700 330 click 1
settle
check "a click on the main window brings it in front of About" stacked_above "$main" "$about"
check "About stays on screen behind it" mapped "$about"
xdotool windowminimize "$main"
settle
check "minimising the main window hides About" bash -c "! xwininfo -id $about | grep -q IsViewable"
xdotool windowactivate "$main"
settle
check "restoring the main window brings About back" mapped "$about"
check "About still has no task-bar entry" has_state "$about" _NET_WM_STATE_SKIP_TASKBAR
xdotool windowminimize "$about"
settle
check "minimising About minimises the main window with it" iconic "$main"
check "... and About is hidden" bash -c "! xwininfo -id $about | grep -q IsViewable"
xdotool windowactivate "$main"
settle
check "restoring the main window brings both back" bash -c "xwininfo -id $main | grep -q IsViewable && xwininfo -id $about | grep -q IsViewable"

# "Arquivo" > "Sair" ends the program with exit code 0.
quit_through_menu "$main"
check "Sair ends the program with exit code 0" test "$status" -eq 0

if ((failures)); then
  echo "$failures check(s) failed" >&2
  cat "$work/stderr" >&2
  exit 1
fi
echo "all checks passed"
