#!/usr/bin/env bash
# scripts/lib/check-tools.sh refuses a program that no listed package brings
# in, whether the scripts run it by name or a build's configuration found it,
# and passes what the lists do bring in.
set -euo pipefail
check="$(cd "$(dirname "$0")/../.." && pwd)/scripts/lib/check-tools.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export PATH=/usr/sbin:/usr/bin:/sbin:/bin

expect() {
  local want=$1 pattern=$2 status=0
  shift 2
  "$@" >"$work/out" 2>&1 || status=$?
  if [[ $want == pass && $status -ne 0 ]] || [[ $want == fail && $status -eq 0 ]] ||
    ! grep -q -- "$pattern" "$work/out"; then
    echo "expected $want with '$pattern' from: $*" >&2
    cat "$work/out" >&2
    exit 1
  fi
}

# A tool of the scripts that no package owns, found first on the path.
mkdir "$work/bin"
printf '#!/bin/sh\n' >"$work/bin/pyftsubset"
chmod +x "$work/bin/pyftsubset"
expect fail "pyftsubset ($work/bin/pyftsubset) is not from any Debian package" \
  env PATH="$work/bin:$PATH" bash "$check"

# A program a configuration found: one from a listed package passes, one
# from no package fails.
mkdir "$work/build"
printf 'CMAKE_MAKE_PROGRAM:FILEPATH=%s\n' "$(command -v cmake)" >"$work/build/CMakeCache.txt"
expect pass "each from a listed package" bash "$check" "$work/build"
printf 'LADDER_TOOL:FILEPATH=%s\n' "$work/bin/pyftsubset" >>"$work/build/CMakeCache.txt"
expect fail "LADDER_TOOL in $work/build" bash "$check" "$work/build"
echo "check-tools: 3 cases passed"
