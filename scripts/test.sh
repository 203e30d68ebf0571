#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the release build
# against the three Extended80 backends, native (x87 long double, preset
# default), MPFR (preset soft) and integer (preset integer, without the
# windows), the last two also checking that their answers are bit for bit the
# native build's; the suite under AddressSanitizer and
# UndefinedBehaviorSanitizer; a bounded run of each fuzz target; and, in CI or
# with LADDER_CROSS_AARCH64=1, the cross-built ARM64 suite under qemu-user.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh default
ctest --preset default
# The Debian package installs, starts and removes cleanly (dpkg needs root).
if ((EUID == 0)); then bash scripts/check-deb.sh; else echo "Skipped scripts/check-deb.sh: needs root"; fi

if ! grep -q '^LADDER_EXTENDED_BACKEND_USED:INTERNAL=native$' build/default/CMakeCache.txt; then
  echo "long double is not the x87 format here: the default build already is the portable one"
else
  bash scripts/build.sh soft
  ctest --preset soft
  bash scripts/build.sh integer
  ctest --preset integer
fi

cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan

bash scripts/fuzz.sh

if [[ "${LADDER_CROSS_AARCH64:-${CI:-}}" =~ ^(1|true)$ ]]; then
  # A registry hiccup in installing the cross toolchain is reported, not fatal;
  # any failure of the ARM64 build or its tests is.
  status=0
  bash scripts/cross-aarch64.sh || status=$?
  if ((status == 3)); then
    echo "WARNING: ARM64 cross check skipped (packages unavailable)" >&2
  elif ((status != 0)); then
    exit "$status"
  fi
fi
