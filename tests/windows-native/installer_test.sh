#!/usr/bin/env bash
# The packages cpack makes from the windows build: both programs need no DLL
# beside them; the zip holds them; the installer and the programs carry their
# version, authors and copyright; the per-user installer, run silently under
# Wine, puts them in the user's programs folder with a Start-menu entry and an
# uninstaller entry, the installed programs start, and the uninstaller,
# run silently, leaves nothing behind.
#
#   installer_test.sh BUILD_DIR     (WINEPREFIX: the Wine prefix to install into)
set -euo pipefail
build=$1
: "${WINEPREFIX:?WINEPREFIX names the Wine prefix to install into}"
export WINEDEBUG=-all
fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$build" && cpack -B "$work" >/dev/null)
installer=$(ls "$work"/vantrel-ladder-*-win64.exe)
zip=$(ls "$work"/vantrel-ladder-*-win64.zip)

# Only Windows' own libraries.
system_dlls='^(kernel32|user32|gdi32|comctl32|comdlg32|shell32|ole32|oleaut32|advapi32|msvcrt|uxtheme|dwmapi|shcore|imm32|oleacc|uiautomationcore|ws2_32|version)\.dll$'
programs=(ladder-calc.exe)
[[ -f $build/ui/win32/vantrel-ladder.exe ]] && programs+=(vantrel-ladder.exe)
mkdir "$work/zip"
(cd "$work/zip" && unzip -q "$zip")
for program in "${programs[@]}"; do
  file=$(ls "$work"/zip/*/"$program") || fail "the zip lacks $program"
  dlls=$(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p')
  [[ -n $dlls ]] || fail "$program: no imports read"
  while read -r dll; do
    [[ ${dll,,} =~ $system_dlls ]] || fail "$program needs $dll, which Windows does not have"
  done <<<"$dlls"
done

# The installer and the programs carry their version, authors and copyright.
source "$build/BuildFacts.sh"
version_block() { python3 "$(dirname "$0")/version_block.py" "$1"; }
installer_block=$(version_block "$installer")
for line in "ProductName=$LADDER_PRODUCT_NAME" "ProductVersion=$LADDER_FILE_VERSION" "FileVersion=$LADDER_FILE_VERSION" \
  "FixedFileVersion=$LADDER_FILE_VERSION" "CompanyName=$LADDER_AUTHORS" "LegalCopyright=$LADDER_COPYRIGHT"; do
  grep -qxF "$line" <<<"$installer_block" || fail "the installer's version block lacks $line: $installer_block"
done
for program in "${programs[@]}"; do
  block=$(version_block "$(ls "$work"/zip/*/"$program")")
  for line in "CompanyName=$LADDER_AUTHORS" "LegalCopyright=$LADDER_COPYRIGHT"; do
    grep -qxF "$line" <<<"$block" || fail "$program's version block lacks $line"
  done
done

# Installed silently: no question, no administrator rights asked.
chmod +x "$installer"
wine "$installer" /S
users=$WINEPREFIX/drive_c/users/$(id -un)
dir="$users/AppData/Local/Programs/$LADDER_PRODUCT_NAME"
shortcut="$users/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/$LADDER_PRODUCT_NAME.lnk"
key="HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$LADDER_DESKTOP_ID"
for program in "${programs[@]}" Uninstall.exe; do
  [[ -f $dir/$program ]] || fail "$program not installed in $dir"
done
[[ -f $shortcut ]] || fail "no Start-menu entry"
grep -aq 'vantrel-ladder.exe' "$shortcut" || fail "the Start-menu entry does not start vantrel-ladder.exe"
wine reg query "$key" /v DisplayName | tr -d '\r' | grep -qF "$LADDER_PRODUCT_NAME" || fail "no uninstaller entry"
wine reg query "$key" /v UninstallString | tr -d '\r' | grep -q 'Uninstall.exe' || fail "the uninstaller entry names no uninstaller"

# The installed ladder-calc answers from there.
answer=$(wine "$dir/ladder-calc.exe" --json 1200 1000)
[[ $answer == '{"rows": [["12", "37", "76%"], ["37", "12", "24%"], null, null], "error": null}' ]] ||
  fail "installed ladder-calc.exe answered: $answer"
# The installed window starts from there, shows its main window (on the
# display given, under a window manager) and ends with exit code 0 on Alt+F4.
if [[ -f $dir/vantrel-ladder.exe && -n ${DISPLAY:-} ]] && command -v xdotool openbox >/dev/null; then
  source "$(dirname "$0")/../../scripts/lib/display-session.sh"
  # Managing the screen before the window maps, or the window may never get
  # the focus and the key goes nowhere.
  start_window_manager
  trap 'kill $wm 2>/dev/null || true; rm -rf "$work"' EXIT
  (cd "$dir" && exec wine ./vantrel-ladder.exe) &
  pid=$!
  title=$(title_pattern "$LADDER_MAIN_WINDOW_TITLE")
  window=$(wait_for_window "$title") || { kill "$pid"; fail "the installed vantrel-ladder.exe showed no main window"; }
  # As a user would: the window active first, then the key.
  for _ in $(seq 50); do
    xdotool windowactivate --sync "$window" 2>/dev/null || true
    [[ $(xdotool getactivewindow 2>/dev/null) == "$window" ]] && break
    sleep 0.2
  done
  xdotool key --clearmodifiers alt+F4
  status=124
  if timeout 30 tail --pid="$pid" -f /dev/null; then
    status=0
    wait "$pid" || status=$?
  fi
  ((status == 0)) || { kill "$pid" 2>/dev/null; fail "the installed vantrel-ladder.exe did not end with exit code 0 on Alt+F4 ($status)"; }
  started=", the window started from there and closed"
fi

# Uninstalled silently: nothing left.
# The uninstaller runs from a copy of itself in the temporary folder, so
# that it can remove itself: wait for its end by what it removes.
wine "$dir/Uninstall.exe" /S
for _ in $(seq 300); do
  [[ -e $dir || -e $shortcut ]] || break
  sleep 0.2
done
sleep 1
[[ ! -e $dir ]] || fail "left after uninstalling: $(find "$dir" | head -n 5)"
[[ ! -e $shortcut ]] || fail "the Start-menu entry is left after uninstalling"
if wine reg query "$key" >/dev/null 2>&1; then fail "the uninstaller entry is left after uninstalling"; fi
echo "ok: installer $LADDER_FILE_VERSION by $LADDER_AUTHORS; ${programs[*]} installed${started:-}, uninstalled without a trace; only system DLLs"
