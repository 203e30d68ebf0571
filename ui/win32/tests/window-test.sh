#!/usr/bin/env bash
# The calculator's Win32 windows under Wine, on a virtual display under
# openbox, driven by keyboard and mouse (xdotool). Every text and place is read
# back from the windows themselves by read-controls, an automation client run
# under the same Wine: never from pixels. Expected results of the mixed runs
# come from the native ladder-calc.
#
#   window-test.sh vantrel-ladder.exe read-controls.exe ladder-calc [--screenshots DIR]
set -euo pipefail

program=$(realpath "$1")
reader=$(realpath "$2")
calc=$3
shots=""
if [[ "${4:-}" == --screenshots ]]; then shots=$(realpath "$5"); fi

for tool in wine Xvfb openbox xdotool xprop import; do
  command -v "$tool" >/dev/null || { echo "window-test: $tool is missing" >&2; exit 1; }
done
[[ -x "$calc" ]] || { echo "window-test: no native ladder-calc at $calc" >&2; exit 1; }

source "$(dirname "$0")/../../../scripts/lib/wine-session.sh"

# What the windows' Designer files give, through the designs' reader:
# design FILE.ui FIELD... prints each field of the window, or of a component
# named as COMPONENT.FIELD, space-separated.
design_dir="$(dirname "$0")/../../design"
ui_dir="$(dirname "$0")/../../qt"
design() {
  local file=$1
  shift
  python3 "$design_dir/designfile.py" "$ui_dir/$file" | python3 -c '
import json, sys
window = json.load(sys.stdin)
def components(items):
    for item in items:
        yield item
        yield from components(item["children"])
named = {c["name"]: c for c in components(window["components"])}
out = []
for field in sys.argv[1:]:
    owner, _, key = field.rpartition(".")
    value = (named[owner] if owner else window)[key]
    out += [str(v) for v in value] if isinstance(value, list) else [str(value)]
print(" ".join(out))' "$@"
}
main_caption=$(design MainWindow.ui caption)
main_place=$(design MainWindow.ui screen_position outer_size)
read -r _ _ main_width main_height <<<"$main_place"
about_place=$(design About.ui screen_position)
about_caption=$(design About.ui caption)
edit1_box=$(design MainWindow.ui Edit1.geometry)
process_box=$(design MainWindow.ui Button1.geometry)
main_caption_pattern=$(title_pattern "$main_caption")
pid=""
cleanup() {
  [[ -n "$pid" ]] && kill "$pid" 2>/dev/null || true
  end_wine_session
}
trap cleanup EXIT
start_wine_session 1600x1000x24

failures=0
check() {  # check WHAT EXPECTED ACTUAL
  if [[ "$2" == "$3" ]]; then
    echo "ok   $1"
  else
    echo "FAIL $1: expected '$2', got '$3'"
    failures=$((failures + 1))
  fi
}

read_windows() { wine "$reader" "$@" 2>/dev/null | tr -d '\r'; }
settle() { sleep 0.5; }

start() {
  wine "$program" &
  pid=$!
  wine "$reader" wait TForm1 60 || { echo "FAIL the main window never showed"; exit 1; }
  settle
  main_id=$(xdotool search --sync --name "$main_caption_pattern" | head -1)
}

# Ends the program through whatever the caller did; checks its exit code.
expect_exit() {
  local status=0
  wait "$pid" || status=$?
  pid=""
  check "$1 ends the program with exit code 0" 0 "$status"
}

# The main window's controls: kind, class, id, screen box, shown, enabled,
# text, check state; fields split by tabs. Places relative to the client area.
snapshot() {
  read_windows controls TForm1 >"$work/controls"
  read -r _ cx cy _ _ < <(grep '^client' "$work/controls")
}
# The text of the control whose box starts at X, Y in the client area.
text_at() {
  awk -F'\t' -v x="$1" -v y="$2" -v cx="$cx" -v cy="$cy" \
    '$1 == "control" && $4 - cx == x && $5 - cy == y { print $10; exit }' "$work/controls"
}
field_at() {  # field number N of the control at X, Y
  awk -F'\t' -v x="$1" -v y="$2" -v cx="$cx" -v cy="$cy" -v n="$3" \
    '$1 == "control" && $4 - cx == x && $5 - cy == y { print $n; exit }' "$work/controls"
}
box_of() {  # the box (x y w h, client-relative) of the control with text T and class C
  awk -F'\t' -v t="$1" -v c="$2" -v cx="$cx" -v cy="$cy" \
    '$1 == "control" && $10 == t && $2 == c { print $4 - cx, $5 - cy, $6, $7; exit }' "$work/controls"
}
click_at() {  # the middle of the control at X, Y of the client area (scale S)
  local w h
  w=$(field_at "$1" "$2" 6)
  h=$(field_at "$1" "$2" 7)
  xdotool mousemove $((cx + $1 + w / 2)) $((cy + $2 + h / 2)) click 1
  settle
}
scaled() { echo $((($1 * dpi + 48) / 96)); }
scaled_box() { echo "$(scaled "$1") $(scaled "$2") $(scaled "$3") $(scaled "$4")"; }

# Rows' result texts, "win loss prob" per row, rows split by "/".
results() {
  local out="" row
  for row in 0 1 2 3; do
    local y
    y=$(scaled $((80 + 48 * row)))
    out+="$(text_at "$(scaled 248)" "$y") $(text_at "$(scaled 352)" "$y") $(text_at "$(scaled 456)" "$y")"
    ((row < 3)) && out+=" / "
  done
  echo "$out"
}
# The native program's rows for the same sheet, unchanged rows from BEFORE.
expected() {  # expected "BEFORE" ladder-calc-arguments...
  local before=$1
  shift
  python3 - "$before" "$("$calc" --json "$@" || true)" <<'PY'
import json, sys
before = [r.split() for r in sys.argv[1].split(" / ")]
result = json.loads(sys.argv[2])
for i, row in enumerate(result["rows"]):
    if row is not None:
        before[i] = row
print(" / ".join(" ".join(r) for r in before))
PY
}

menu() {  # F10 opens the menu bar; the keys then walk it
  xdotool windowactivate --sync "$main_id"
  xdotool key F10
  sleep 0.2
  xdotool key "$@"
  settle
}

type_rating() { xdotool type --delay 20 "$1"; }

shot() {  # shot NAME: the main window, or with a message box the screen's part holding both
  [[ -n "$shots" ]] || return 0
  local x y w h
  read -r x y w h < <(awk -F'\t' '$1 == "window" { print $4, $5, $6, $7; exit }' <(read_windows controls TForm1))
  import -window root -crop "${w}x${h}+${x}+${y}" "$shots/$1"
}

# --- The first start: the window as designed, a run, failures, About -------

dpi=96
start
snapshot
read -r _ _ _ wx wy ww wh _ < <(grep '^window' "$work/controls")
check "main window's place and outer size" "$main_place" "$wx $wy $ww $wh"
check "Edit1's box" "$edit1_box" "$(box_of 0 Edit)"
check "Processar's box" "$process_box" "$(box_of Processar Button)"
check "Label7's place (sized to its caption)" "5 9" "$(box_of "$(design MainWindow.ui Label7.text)" Static | cut -d' ' -f1,2)"
check "RadioGroup1's first item" "560 78 151 15" "$(box_of "MENOS de 30 jogos" Button)"
check "every result box reads 0 at start" "0 0 0 / 0 0 0 / 0 0 0 / 0 0 0" "$(results)"
check "the last instruction keeps its final blank" \
  "1" "$(grep -c "	6 - 'Prob' é a Probabilidade que cada jogador tem de ganhar o jogo. 	" "$work/controls")"
focus=$(read_windows focus TForm1)
check "focus in Edit1 at start, its text selected" "Edit 0 1" \
  "$(awk -F'\t' '$1 == "focus" { c = $2 } $1 == "selection" { s = $2 " " $3 } END { print c, s }' <<<"$focus")"
check "the task-bar window carries the title" "1" \
  "$(read_windows windows | awk -F'\t' '$2 == "TApplication" && $10 == "Vantrel'"'"'s Ladder System"' | wc -l)"

# 1200 / 1000: typed over the selected "0"s, Enter in a field runs nothing,
# the button clicked with the mouse.
type_rating 1200
xdotool key Tab Tab
type_rating 1000
xdotool key Return
settle
snapshot
check "Enter in a field runs nothing" "0 0 0 / 0 0 0 / 0 0 0 / 0 0 0" "$(results)"
click_at "$(scaled 472)" "$(scaled 280)"
snapshot
check "run 1200 / 1000" "12 37 76% / 37 12 24% / 0 0 0 / 0 0 0" "$(results)"
shot windows-main-window.png

# A Group with mixed statuses, all by keyboard: Tab walks the stops (each
# status group one), the arrow keys choose the status, Enter presses the
# focused button.
before=$(results)
xdotool key Tab
type_rating 1500
xdotool key Tab Tab
type_rating 1400
xdotool key Tab Down Tab
type_rating 1300
xdotool key Tab Tab
type_rating 1250
xdotool key Tab Down Up Down Tab Return
settle
snapshot
group=$(expected "$before" -m 2,4 1500 1400 1300 1250)
check "Group run, rows 2 and 4 with more than 30 games" "$group" "$(results)"
check "statuses as chosen by the arrow keys" "1 0 0 1 1 0 0 1" \
  "$(awk -F'\t' '$1 == "control" && $10 ~ /de 30 jogos$/ { printf "%s%s", sep, $11; sep = " " }' "$work/controls")"
xdotool key space
settle
snapshot
check "space on the focused button runs it again, same texts" "$group" "$(results)"

# "abc" in row 2: the error box, the windows disabled meanwhile, nothing changed.
xdotool key shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab
type_rating abc
menu Down Return
read_windows wait '#32770' 10 || true
box=$(read_windows controls '#32770' "Vantrel's Ladder System")
check "error box text for abc" "'abc' is not a valid integer value." \
  "$(awk -F'\t' '$1 == "control" && $2 == "Static" && $10 != "" { print $10; exit }' <<<"$box")"
check "error box has one OK button" "OK" "$(awk -F'\t' '$1 == "control" && $2 == "Button" { print $10 }' <<<"$box")"
check "main window disabled while the box is shown" "disabled" \
  "$(read_windows windows | awk -F'\t' '$1 == "window" && $2 == "TForm1" { print $9 }')"
if [[ -n "$shots" ]]; then
  read -r _ _ _ bx by bw bh _ < <(grep '^window' <<<"$box")
  import -window root -crop "${bw}x${bh}+${bx}+${by}" "$shots/windows-error-box.png"
fi
xdotool key Return
settle
check "main window enabled and active again after OK" "enabled TForm1" \
  "$(read_windows windows | awk -F'\t' '$1 == "window" && $2 == "TForm1" { print $9 }') $(read_windows focus TForm1 | awk -F'\t' '$1 == "active" { print $2 }')"
snapshot
check "a failed conversion changes no result" "$group" "$(results)"

# An overflow at row 2: row 1 written and kept, the later rows unchanged.
xdotool key shift+Tab shift+Tab
type_rating 20000
xdotool key Tab Tab
type_rating 0
xdotool key Tab Tab
type_rating 0
xdotool key Tab Tab
type_rating 0
menu Down Return
read_windows wait '#32770' 10 || true
box=$(read_windows controls '#32770' "Vantrel's Ladder System")
check "error box text for the overflow" "Floating point overflow." \
  "$(awk -F'\t' '$1 == "control" && $2 == "Static" && $10 != "" { print $10; exit }' <<<"$box")"
xdotool key Return
settle
snapshot
check "overflow at row 2 keeps row 1's new texts" "$(expected "$group" -m 2,4 20000 0 0 0)" "$(results)"

# The error box stays in front of the window it blocks, whatever is clicked
# there: after each click it is the foreground window and what it shows on
# the screen is unchanged (no window raised over it).
box_pixels() {  # a checksum of the screen over the box's client area
  local x y w h
  read -r _ x y w h < <(read_windows controls '#32770' "Vantrel's Ladder System" | grep '^client')
  import -window root -crop "${w}x${h}+${x}+${y}" rgb:- | md5sum
}
snapshot
click_at "$(scaled 104)" "$(scaled 80)"
xdotool key End
type_rating abc
menu Down Return
read_windows wait '#32770' 10 || true
settle
shown=$(box_pixels)
read -r _ _ _ wx wy ww _ < <(read_windows controls TForm1 | grep '^window')
while IFS='|' read -r what x y; do
  xdotool mousemove "$x" "$y" click 1
  settle
  check "error box in the foreground after a click on the main window's $what" "#32770" \
    "$(read_windows foreground | awk -F'\t' '{ print $2 }')"
  check "error box still shown whole after a click on the main window's $what" "$shown" "$(box_pixels)"
done <<EOF_CLICKS
caption bar|$((wx + ww / 3))|$((wy + 10))
menu bar|$((cx + 20))|$((cy - 10))
client area|$((cx + 10))|$((cy + 10))
EOF_CLICKS
xdotool key Return
settle
check "main window enabled and active again after the clicks" "enabled TForm1" \
  "$(read_windows windows | awk -F'\t' '$1 == "window" && $2 == "TForm1" { print $9 }') $(read_windows focus TForm1 | awk -F'\t' '$1 == "active" { print $2 }')"

# A rating of 300 characters: the box fits the work area of its monitor, its
# text wrapped onto more lines and read back whole.
line_height=$(awk -F'\t' '$1 == "control" && $3 == 65535 { print $7 }' <<<"$box")
long=$(printf 'x%.0s' $(seq 300))
click_at "$(scaled 104)" "$(scaled 80)"
xdotool key End shift+Home
xdotool type --delay 2 "$long"
menu Down Return
read_windows wait '#32770' 10 || true
box=$(read_windows controls '#32770' "Vantrel's Ladder System")
read -r _ ax ay aw ah < <(read_windows workarea '#32770' "Vantrel's Ladder System")
read -r _ _ _ bx by bw bh _ < <(grep '^window' <<<"$box")
check "error box for 300 characters within the work area" "1" \
  "$((bx >= ax && by >= ay && bx + bw <= ax + aw && by + bh <= ay + ah))"
read -r tx ty tw th text < <(awk -F'\t' '$1 == "control" && $3 == 65535 { print $4, $5, $6, $7, $10 }' <<<"$box")
check "its text within the box" "1" "$((tx >= bx && ty >= by && tx + tw <= bx + bw && ty + th <= by + bh))"
check "its text wrapped onto more lines" "1" "$((th >= 2 * line_height))"
check "its text whole" "'$long' is not a valid integer value." "$text"
xdotool key Return
settle

# About: shown at its place, Enter hides it, moved by its caption bar with the
# mouse, hidden by its close box, shown again where it was moved to.
about_box() { read_windows windows | awk -F'\t' '$2 == "TAboutForm" { print $4, $5 }'; }
menu Right Down Return
read_windows wait TAboutForm 10 || true
read -r ax ay < <(about_box)
check "About shown at its designed place" "$about_place" "$ax $ay"
about=$(read_windows controls TAboutForm)
check "About's texts" "Ok|TOTALY FREEWARE|Vantrel's Ladder System" \
  "$(awk -F'\t' '$1 == "control" && ($10 == "Vantrel'"'"'s Ladder System" || $10 == "TOTALY FREEWARE" || $10 == "Ok") { printf "%s%s", sep, $10; sep = "|" }' <<<"$about" | tr '|' '\n' | sort | paste -sd'|')"
read -r _ acx acy _ _ < <(grep '^client' <<<"$about")
check "About's client area is 360 x 190" "360 190" "$(awk -F'\t' '$1 == "client" { print $4, $5 }' <<<"$about")"
check "focus on Ok when About is shown" "Ok" "$(read_windows focus TAboutForm | awk -F'\t' '$1 == "focus" { print $10 }')"
xdotool key Escape
settle
check "Escape leaves About shown" "1" "$(about_box | wc -l)"
xdotool key Return
settle
check "Enter presses Ok and hides About" "0" "$(about_box | wc -l)"
menu Right Down Return
read_windows wait TAboutForm 10 || true
check "About shown again at the same place" "$about_place" "$(about_box)"
# Dragged by its caption bar, 150 right and 100 down.
xdotool mousemove $((acx + 100)) $((acy - 10)) mousedown 1
sleep 0.3
xdotool mousemove $((acx + 175)) $((acy + 40))
sleep 0.3
xdotool mousemove $((acx + 250)) $((acy + 90)) mouseup 1
settle
moved=$(about_box)
check "About moved by the mouse" "506 302" "$moved"
about_id=$(xdotool search --name "$(title_pattern "$about_caption")" | head -1)
xdotool windowactivate --sync "$about_id" key alt+F4
settle
check "the close box hides About" "0" "$(about_box | wc -l)"
check "the program goes on when About is closed" "1" "$(kill -0 "$pid" 2>/dev/null && echo 1 || echo 0)"
menu Right Down Return
read_windows wait TAboutForm 10 || true
check "About shown again where it was moved to" "$moved" "$(about_box)"

# "Sair" ends the program, the About window shown or not.
menu Down Down Return
expect_exit '"Sair"'

# --- Scroll bars, minimizing, the close box --------------------------------

start
main_flags() { read_windows windows | awk -F'\t' -v f="$1" '$2 == "TForm1" { print $f }'; }
check "no scroll bars at the designed size" "0 0" "$(main_flags 12) $(main_flags 13)"
# The status groups' hint, on the frame and on an item, and nowhere else.
tip() { read_windows windows | awk -F'\t' '$2 == "tooltips_class32" { print $10 }'; }
snapshot
xdotool mousemove $((cx + $(scaled 553))) $((cy + $(scaled 100))) sleep 1.2
check "hint on a status group's frame" "You may count WINS + LOSSES + DISCONNECTS" "$(tip)"
xdotool mousemove $((cx + 300)) $((cy + 300)) sleep 3
xdotool mousemove $((cx + $(scaled 600))) $((cy + $(scaled 80 + 48 + 15 + 7))) sleep 1.2
check "hint on a status item" "You may count WINS + LOSSES + DISCONNECTS" "$(tip)"
xdotool mousemove $((cx + $(scaled 130))) $((cy + $(scaled 90))) sleep 3
check "no hint on a rating field" "" "$(tip)"
xdotool windowsize "$main_id" 400 300
settle
check "scroll bars when the client area is smaller than the content" "1 1" "$(main_flags 12) $(main_flags 13)"
snapshot
content_y() { awk -F'\t' -v cy="$cy" '$2 == "TForm1ClientArea" { print $5 - cy }' "$work/controls"; }
xdotool mousemove $((cx + 100)) $((cy + 100)) click 5 click 5
settle
snapshot
scrolled=$(content_y)
check "the wheel scrolls the content up" "1" "$((scrolled < 0 ? 1 : 0))"
xdotool windowminimize "$main_id"
settle
check "minimizing the main window minimizes the program" "0 1" \
  "$(read_windows windows | awk -F'\t' '$2 == "TForm1"' | wc -l) $(read_windows windows | awk -F'\t' '$2 == "TApplication" { print $14 }')"
read_windows restore TApplication
settle
check "restoring the program shows the main window, active" "TForm1" \
  "$(read_windows focus TForm1 | awk -F'\t' '$1 == "active" { print $2 }')"
xdotool windowactivate --sync "$main_id" key alt+F4
expect_exit "the close box"

# --- 144 pixels per inch: everything 1.5 times as large -------------------

wineserver -w
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
wineserver -k 2>/dev/null || true
wineserver -w
dpi=144
start
snapshot
read -r _ _ _ wx wy ww wh _ < <(grep '^window' "$work/controls")
check "outer size at 144 dpi" "$(scaled "$main_width") $(scaled "$main_height")" "$ww $wh"
check "Edit1's box at 144 dpi" "$(scaled_box $edit1_box)" "$(box_of 0 Edit)"
check "Processar's box at 144 dpi" "$(scaled_box $process_box)" "$(box_of Processar Button)"
check "RadioGroup4's second item at 144 dpi" "$(scaled 560) $(scaled 237) $(scaled 152) $(scaled 15)" \
  "$(awk -F'\t' -v cx="$cx" -v cy="$cy" '$1 == "control" && $10 == "MAIS de 30 jogos" { b = $4 - cx " " $5 - cy " " $6 " " $7 } END { print b }' "$work/controls")"
type_rating 1200
xdotool key Tab Tab
type_rating 1000
click_at "$(scaled 472)" "$(scaled 280)"
snapshot
check "run 1200 / 1000 at 144 dpi" "12 37 76% / 37 12 24% / 0 0 0 / 0 0 0" "$(results)"
menu Down Down Return
expect_exit '"Sair" at 144 dpi'

if ((failures)); then
  echo "window-test: $failures check(s) failed"
  exit 1
fi
echo "window-test: all checks passed"
