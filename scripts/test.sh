#!/usr/bin/env bash
# bash scripts/test.sh        installs what is missing, builds the default
#                             preset (x87 backend, Qt windows, ladder-calc) and runs
#                             all of its tests, the Debian package round trip
#                             included.
# bash scripts/test.sh --all  the same, then the slower tiers (CI runs this):
#                             the MPFR and integer backends with their live
#                             comparisons,
#                             the sanitizers, a bounded run of each fuzz target,
#                             the ARM64 cross build under qemu-user, and the
#                             WebAssembly build: ladder-calc under Node against
#                             the native program, the page in headless chromium;
#                             the library's C, Python and npm forms against
#                             ladder-calc on 100,000 sheets, installed as users
#                             install them; the Windows build, tested under Wine.
# Each stage ends with one line saying what it ran and how long it took.
set -euo pipefail
cd "$(dirname "$0")/.."
# The system's programs first: a step runs the packaged tool, not a copy that
# something else put earlier on the path.
export PATH=/usr/sbin:/usr/bin:/sbin:/bin:$PATH

all=0
case "${1:-}" in
  --all) all=1 ;;
  "") ;;
  *) echo "usage: bash scripts/test.sh [--all]" >&2; exit 2 ;;
esac

stage() {
  local name=$1
  shift
  local start=$SECONDS
  "$@"
  printf '== %-34s passed in %3d s\n' "$name" $((SECONDS - start))
}

run_default() {
  bash scripts/lib/build.sh default
  ctest --preset default
  # The Debian package installs, starts and removes cleanly (dpkg needs root).
  if ((EUID == 0)); then bash packaging/tests/check-deb.sh; else echo "Skipped packaging/tests/check-deb.sh: needs root"; fi
}

# preset: soft (MPFR) or integer.
run_portable() {
  if ! grep -q '^LADDER_EXTENDED_BACKEND_USED:INTERNAL=native$' build/default/CMakeCache.txt; then
    echo "long double is not the x87 format here: the default build already is a portable one"
    return
  fi
  bash scripts/lib/build.sh "$1"
  ctest --preset "$1"
}

run_sanitizers() {
  bash scripts/lib/build.sh asan
  ctest --preset asan
}

run_aarch64() {
  # A registry hiccup in installing the cross toolchain is reported, not fatal;
  # any failure of the ARM64 build or its tests is.
  local status=0
  bash scripts/lib/cross-aarch64.sh || status=$?
  if ((status == 3)); then
    echo "WARNING: ARM64 cross check skipped (packages unavailable)" >&2
  elif ((status != 0)); then
    return "$status"
  fi
}

total=$SECONDS
stage "install missing packages" bash scripts/lib/install-deps.sh run test
stage "the scripts' tools from the lists" bash scripts/lib/check-tools.sh
stage "default build, tests, package" run_default
if ((all)); then
  stage "MPFR backend, compared live" run_portable soft
  stage "integer backend, compared live" run_portable integer
  stage "sanitizers (ASan, UBSan)" run_sanitizers
  stage "fuzz targets" bash scripts/lib/fuzz.sh
  stage "ARM64 cross build (qemu-user)" run_aarch64
  stage "WebAssembly and the page (chromium)" bash scripts/web.sh test
  stage "C, Python and npm packages (100k)" bash scripts/lib/bindings.sh
  stage "Windows build under Wine" bash scripts/windows.sh test
fi
stage "every configured tool from the lists" bash scripts/lib/check-tools.sh build/*/
printf '== %-34s passed in %3d s\n' "all stages" $((SECONDS - total))
