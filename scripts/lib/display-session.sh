# Sourced by the scripts that drive the calculator on an X display under a
# window manager (scripts/screenshot.sh, tests/windows/DisplayTest.sh).
# They keep the program's pid in pid and the window manager's in wm.

settle() { sleep 0.6; }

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
  status=0
  wait "$pid" || status=$?
  pid=""
}
