#!/usr/bin/env bash
# The calculator for Windows, cross-built here with mingw-w64 (preset windows).
#
#   bash scripts/windows.sh [build]  build vantrel-ladder.exe, ladder-calc.exe and
#                                    their tests, then the per-user installer and the
#                                    portable zip: build/windows/vantrel-ladder-*-win64.{exe,zip}
#   bash scripts/windows.sh test     also build the native reference (ladder-calc,
#                                    engine_dump) and run every Windows test under Wine
#                                    in a fresh prefix: the unit suites, the engine dump
#                                    and ladder-calc against the native build byte for
#                                    byte, the fixture cases, the installer round trip
set -euo pipefail
cd "$(dirname "$0")/.."

build() {
  # The test tools' Debian packages, not the browser tests' npm ones.
  bash scripts/lib/install-deps.sh run scripts/lib/packages-test.txt scripts/lib/packages-windows.txt
  cmake --preset windows >/dev/null
  cmake --build --preset windows
}

case "${1:-build}" in
  build)
    build
    (cd build/windows && cpack)
    ;;
  test)
    build
    cmake --preset default >/dev/null
    cmake --build --preset default --target ladder-calc engine_dump
    # A prefix of its own, made anew (about 20 s), with one Wine server kept
    # for the whole run instead of one per program.
    prefix=$(mktemp -d)
    export WINEPREFIX=$prefix WINEDEBUG=-all
    trap 'wineserver -k 2>/dev/null || true; rm -rf "$prefix"' EXIT
    wineserver -p
    wine wineboot --init
    # A display for the windows (and the programs Wine starts with them).
    xvfb-run -a -s "-screen 0 1280x1024x24" ctest --preset windows
    ;;
  *)
    echo "usage: bash scripts/windows.sh [build|test]" >&2
    exit 2
    ;;
esac
