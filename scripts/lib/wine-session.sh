# shellcheck shell=bash
# Sourced by the scripts that run the Windows programs under Wine on a display
# of their own (ui/win32/tests/window-test.sh, bench/win32_start.sh): Xvfb,
# openbox managing it, and a fresh Wine prefix in the temporary folder work.
# end_wine_session ends them all; the pids are kept in xvfb and wm.
source "$(dirname "${BASH_SOURCE[0]}")/display-session.sh"

xvfb="" wm="" work=""

start_wine_session() {  # SCREEN, e.g. 1280x1024x24
  work=$(mktemp -d)
  local fd number
  exec {fd}<> <(:)
  Xvfb -displayfd "$fd" -screen 0 "$1" -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  read -r -t 20 number <&"$fd"
  export DISPLAY=:$number
  start_window_manager 2>/dev/null
  export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d"
  wine wineboot --init >/dev/null 2>&1
  wineserver -w
}

end_wine_session() {
  [[ -z "$work" ]] || WINEPREFIX=$work/prefix wineserver -k 2>/dev/null || true
  [[ -z "$wm" ]] || kill "$wm" 2>/dev/null || true
  [[ -z "$xvfb" ]] || kill "$xvfb" 2>/dev/null || true
  [[ -z "$work" ]] || rm -rf "$work"
}
