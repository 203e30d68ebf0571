#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test against both
# Extended80 backends: native (x87 long double, preset default) and portable
# (MPFR, preset soft). The portable build also checks that its answers are
# bit for bit those of the native build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh default
ctest --preset default
if grep -q '^LADDER_SOFT_EXTENDED:BOOL=ON' build/default/CMakeCache.txt; then
  echo "long double is not the x87 format here: the default build already is the portable one"
  exit 0
fi
bash scripts/build.sh soft
ctest --preset soft
