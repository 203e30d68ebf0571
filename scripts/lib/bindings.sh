#!/usr/bin/env bash
# The library as other programs get it, at full size: the C interface, the
# Python module installed by pip into a fresh virtual environment, and the
# npm tarball installed into an empty project, each against the native
# ladder-calc on 100,000 random sheets (SHEETS=... for another count).
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
sheets=${SHEETS:-100000}
python=/usr/bin/python3  # Debian's, with its numpy and pytest

cmake --preset default >/dev/null
cmake --build --preset default --target ladder-calc vantrel_ladder vantrel_ladder_driver
calc=$root/build/default/cli/ladder-calc

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "-- C: $sheets sheets against ladder-calc"
"$python" lib/tests/check_c_against_cli.py "$calc" build/default/lib/tests/vantrel_ladder_driver "$sheets"

echo "-- Python: pip install --no-build-isolation into a fresh virtual environment"
"$python" -m venv --system-site-packages "$work/venv"
"$work/venv/bin/pip" install --quiet --no-build-isolation --no-index "$root"
# Imported from the environment, not from the source tree.
(cd "$work" && venv/bin/python -c 'import sys, vantrel_ladder; assert vantrel_ladder.__file__.startswith(sys.prefix), vantrel_ladder.__file__')
(cd "$work" && venv/bin/python -m pytest -q -p no:cacheprovider "$root/python/tests" --ladder-calc "$calc" --sheets "$sheets")

echo "-- npm: the tarball installed into an empty project"
cmake --preset web >/dev/null
cmake --build --preset web --target npm_package
project=$work/project
mkdir -p "$project"
echo '{"name": "uses-vantrel-ladder", "private": true, "type": "module"}' >"$project/package.json"
(cd "$project" && npm install --offline --no-audit --no-fund --loglevel=error "$root"/build/web-wasm/npm/vantrel-ladder-*.tgz)
cp npm/tests/vantrel-ladder.test.mjs npm/tests/season.test.mjs "$project/"
(cd "$project" && LADDER_CALC=$calc LADDER_SHEETS=$sheets LADDER_SHEET_TOOLS=$root/lib/tests node --test)
echo "-- npm: the tarball from an ES module and from CommonJS"
bash npm/tests/installed-package.sh "$root"/build/web-wasm/npm/vantrel-ladder-*.tgz
