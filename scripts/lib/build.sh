#!/usr/bin/env bash
# Configures and builds one preset: default (native Extended80, everything
# with the tests) unless named, e.g. `bash scripts/lib/build.sh soft` for the
# MPFR backend, or `run` for the two programs alone. Further arguments go to
# the build (e.g. --target ladder-calc).
set -euo pipefail
cd "$(dirname "$0")/../.."
preset=${1:-default}
shift || true
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" "$@"
