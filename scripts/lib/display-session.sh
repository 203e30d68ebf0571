# shellcheck shell=bash
# Sourced by the scripts that drive the calculator on an X display under a
# window manager (scripts/run.sh, scripts/screenshot.sh,
# tests/qt/DisplayTest.sh). They keep the program's pid in pid and the
# window manager's in wm.

settle() { sleep 0.6; }

# The xdotool pattern (a POSIX extended regular expression) of exactly the
# window title given, e.g. "$LADDER_MAIN_WINDOW_TITLE" from BuildFacts.sh.
title_pattern() { printf '^%s$' "$(printf '%s' "$1" | sed 's/[][\.^$*+?(){}|]/\\&/g')"; }

# The id of the first shown window whose title matches PATTERN (see
# title_pattern), asked again every 0.2 s for up to SECONDS (30): a search
# that cannot reach a busy display for a moment is not the answer. Fails,
# printing nothing, when no such window shows.
wait_for_window() {  # PATTERN [SECONDS]
  local id
  for _ in $(seq $((${2:-30} * 5))); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1) && [[ -n $id ]] && { echo "$id"; return 0; }
    sleep 0.2
  done
  return 1
}

# openbox, waited for until it manages the screen: started first, it manages
# every window from its start.
start_window_manager() {
  openbox >/dev/null 2>&1 &
  wm=$!
  for _ in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id" && return
    sleep 0.1
  done
}

# "Arquivo" > "Sair" from the main window whose id is given; waits for the
# program to end and leaves its exit code in status.
quit_through_menu() {
  xdotool windowactivate --sync "$1"
  xdotool key alt
  xdotool key Down Down Return
  # Not ended within 30 s: status 124, and pid still names it.
  status=124
  timeout 30 tail --pid="$pid" -f /dev/null || return 0
  status=0
  wait "$pid" || status=$?
  pid=""
}
