#!/usr/bin/env bash
# Installs what building and running the calculator need, builds the
# calculator and ladder-calc (no tests: scripts/test.sh builds those), and
# starts the calculator. Where no display can be reached (a server over SSH,
# a container, CI) it shows the calculator at work instead: the window on a
# virtual display (Xvfb) with one run typed from the keyboard, a screenshot
# of it, and the same sheet through ladder-calc.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/run
program=$build/app/vantrel-ladder
demo_dir=build/run-demo

# On the virtual display that xvfb-run made for us (see the end of this file).
show_on_virtual_display() {
  # shellcheck source=scripts/lib/display-session.sh
  source scripts/lib/display-session.sh
  # shellcheck source=/dev/null
  source "$build/BuildFacts.sh"
  mkdir -p "$demo_dir"
  local log="$demo_dir/vantrel-ladder.log" shot="$demo_dir/main-window.png"
  local before="$demo_dir/before-processar.png"
  rm -f "$shot" "$before"
  pid="" wm=""
  trap '[[ -z $pid ]] || kill "$pid" 2>/dev/null; [[ -z $wm ]] || kill "$wm" 2>/dev/null; true' EXIT
  fail() {
    echo "run.sh: $*" >&2
    if [[ -s "$log" ]]; then
      echo "The calculator's standard error:" >&2
      tail -n 20 "$log" >&2
    fi
    exit 1
  }
  window() { wait_for_window "$(title_pattern "$1")"; }

  start_window_manager
  # Xvfb is an X server, whatever platform the caller's environment names.
  QT_QPA_PLATFORM=xcb "$program" 2>"$log" &
  pid=$!
  local main
  main=$(window "$LADDER_MAIN_WINDOW_TITLE") && [[ -n "$main" ]] ||
    fail "the calculator's window did not appear on the virtual display"
  echo "The calculator is up on the virtual display $DISPLAY."
  # Row 1's "0" starts selected, so typing replaces it.
  xdotool windowactivate --sync "$main"
  settle

  echo "From the keyboard: 1200 into row 1, Tab Tab, 1000 into row 2, Tab to \"Processar\", space."
  xdotool type 1200
  xdotool key Tab Tab
  xdotool type 1000
  xdotool key Tab Tab Tab Tab Tab Tab
  settle
  import -window "$main" "$before"
  xdotool key space
  settle
  # A rejected rating would show the error box, titled with the application's name.
  if xdotool search --onlyvisible --name "$(title_pattern "$LADDER_PRODUCT_NAME")" >/dev/null; then
    fail "\"Processar\" showed an error box instead of results"
  fi
  import -window "$main" "$shot"
  # The results appear in rows 1 and 2: the window must have changed.
  local differ=0
  compare -metric AE "$before" "$shot" null: 2>/dev/null || differ=$?
  ((differ == 1)) || fail "the window did not change after \"Processar\""
  rm -f "$before"
  echo "Screenshot of the window after \"Processar\": $PWD/$shot"

  quit_through_menu "$main"
  ((status == 0)) || fail "the calculator ended with exit status $status after \"Sair\""
  echo "\"Arquivo\" > \"Sair\" ended the calculator (exit status 0)."
}

if [[ "${1:-}" == --on-virtual-display ]]; then
  show_on_virtual_display
  exit 0
fi

bash scripts/lib/install-deps.sh run
bash scripts/lib/build.sh run

# The calculator itself tells when it has no display: one line, exit status 1.
status=0
"$program" || status=$?
((status == 1)) || exit "$status"

echo "run.sh: so here is the calculator at work on a virtual display (Xvfb) instead."
# Other programs on a shared machine start and stop virtual displays too: when
# ours is lost under us, a fresh one gets a second try.
virtual_display=(xvfb-run -a -s "-screen 0 1280x800x24" bash scripts/run.sh --on-virtual-display)
if ! "${virtual_display[@]}"; then
  echo "run.sh: once more, on a fresh virtual display." >&2
  "${virtual_display[@]}"
fi
echo
echo "The same sheet through ladder-calc ($build/cli/ladder-calc 1200 1000):"
"$build/cli/ladder-calc" 1200 1000
echo
echo "In a browser: bash scripts/web.sh builds the calculator's web page and serves it on 127.0.0.1; open the address it prints."
echo "For the window itself, start the calculator where a display is: on a desktop, or over ssh -X."
