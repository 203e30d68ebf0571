#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the release build,
# the same suite under AddressSanitizer and UndefinedBehaviorSanitizer, and a
# bounded run of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
ctest --preset default
# The Debian package installs, starts and removes cleanly (dpkg needs root).
if ((EUID == 0)); then bash scripts/check-deb.sh; else echo "Skipped scripts/check-deb.sh: needs root"; fi

cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan

bash scripts/fuzz.sh
