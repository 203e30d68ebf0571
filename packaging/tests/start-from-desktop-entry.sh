#!/usr/bin/env bash
# Starts the calculator as a desktop menu would, from the Exec line of its
# desktop entry, on a real X display (Xvfb when none can be reached): waits for the
# main window, checks that the window belongs to the entry, then ends it
# through "Arquivo" > "Sair" and expects exit code 0.
#
#   start-from-desktop-entry.sh ENTRY.desktop [BIN_DIR]
#
# With BIN_DIR the Exec program must be found there (an installed tree), not
# elsewhere on PATH.
set -euo pipefail

entry="$1"
bin_dir="${2:-}"

# A DISPLAY inherited from a session that is gone (CI runners, SSH) is no
# display either.
# An Xvfb that refuses its clients (seen once in a while on a busy machine)
# ends the inner run with status 75, and a new Xvfb is tried.
no_display=75
if [[ -z "${DISPLAY:-}" ]] || ! xdpyinfo >/dev/null 2>&1; then
  if [[ -n "${LADDER_ON_XVFB:-}" ]]; then
    for _ in $(seq 50); do
      xdpyinfo >/dev/null 2>&1 && break
      sleep 0.1
    done
    xdpyinfo >/dev/null 2>&1 || { echo "start-from-desktop-entry: Xvfb's display $DISPLAY does not answer" >&2; exit "$no_display"; }
  else
    for _ in 1 2 3; do
      # A display number of its own to start from: two tests starting Xvfb
      # at once must not pick the same one.
      status=0
      xvfb_log="$(mktemp)"
      LADDER_ON_XVFB=1 xvfb-run -a -n $((100 + RANDOM % 800)) -e "$xvfb_log" -s "-screen 0 1280x800x24" \
        bash "$0" "$@" || status=$?
      ((status == 0)) || sed 's/^/Xvfb: /' "$xvfb_log" >&2
      rm -f "$xvfb_log"
      ((status == no_display)) || exit "$status"
    done
    exit 1
  fi
fi

fail() { echo "start-from-desktop-entry: $*" >&2; exit 1; }
[[ -n "${LADDER_MAIN_WINDOW_TITLE:-}" ]] || fail "LADDER_MAIN_WINDOW_TITLE is not set (the build's BuildFacts.sh sets it)"
# shellcheck source=scripts/lib/display-session.sh
source "$(dirname "$0")/../../scripts/lib/display-session.sh"

# The value of KEY in the [Desktop Entry] group.
entry_value() {
  awk -v key="$1" '
    /^\[/ { in_group = ($0 == "[Desktop Entry]"); next }
    in_group && index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }
  ' "$entry"
}

exec_line="$(entry_value Exec)"
[[ -n "$exec_line" ]] || fail "$entry has no Exec line"
# The entry's command, without field codes (a menu fills them with files to open).
read -ra command <<<"$exec_line"
words=()
for word in "${command[@]}"; do [[ "$word" == %* ]] || words+=("$word"); done

if [[ -n "$bin_dir" ]]; then
  export PATH="$bin_dir:$PATH"
  found="$(command -v "${words[0]}")" || fail "${words[0]} is not in $bin_dir"
  [[ "$found" == "$bin_dir/${words[0]}" ]] || fail "${words[0]} resolves to $found, not to $bin_dir"
fi

# Whatever the caller's tests use, this is a real display.
unset QT_QPA_PLATFORM
errors="$(mktemp)"
"${words[@]}" 2>"$errors" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; rm -f "$errors"' EXIT

fail() {
  echo "start-from-desktop-entry: $*" >&2
  if [[ -s "$errors" ]]; then
    echo "The program's standard error:" >&2
    tail -n 40 "$errors" >&2
  fi
  exit 1
}

if ! window="$(wait_for_window "$(title_pattern "$LADDER_MAIN_WINDOW_TITLE")")"; then
  # Xvfb itself gone: another one.
  if [[ -n "${LADDER_ON_XVFB:-}" ]] && ! xdpyinfo >/dev/null 2>&1; then
    echo "start-from-desktop-entry: Xvfb's display $DISPLAY went away; trying a new one" >&2
    exit "$no_display"
  fi
  fail "'$exec_line' showed no main window"
fi
echo "'$exec_line' showed its main window (X id $window)"

# The desktop associates the window with the entry through its class.
wm_class="$(entry_value StartupWMClass)"
if [[ -n "$wm_class" ]]; then
  xprop -id "$window" WM_CLASS | grep -qF ", \"$wm_class\"" ||
    fail "the window's class is not $wm_class: $(xprop -id "$window" WM_CLASS)"
fi
xprop -id "$window" _NET_WM_ICON | grep -q "Icon (32 x 32)" || fail "the window carries no 32 x 32 icon"

# No window manager here: give the window the focus, then "Arquivo" > "Sair".
xdotool windowfocus --sync "$window"
xdotool key alt Down Down Return
if ! timeout 30 tail --pid="$pid" -f /dev/null; then
  fail "the program did not end after \"Sair\""
fi
status=0
wait "$pid" || status=$?
((status == 0)) || fail "the program ended with exit code $status"
echo "\"Sair\" ended it with exit code 0"
