#!/usr/bin/env bash
# Configures and builds one preset: default (native Extended80) unless named,
# e.g. `bash scripts/build.sh soft` for the portable backend.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
