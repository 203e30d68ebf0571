#!/usr/bin/env bash
# The npm tarball as a user gets it: installed into an empty project, then
# used from an ES module (import) and from CommonJS (require, then load()),
# with its licence on board.
#
#   installed-package.sh vantrel-ladder-VERSION.tgz
set -euo pipefail
tarball="$(realpath "$1")"
project="$(mktemp -d)"
trap 'rm -rf "$project"' EXIT
cd "$project"

fail() { echo "installed-package: $*" >&2; exit 1; }

# A project of its own, CommonJS as npm init makes it.
echo '{"name": "uses-vantrel-ladder", "version": "1.0.0", "private": true}' >package.json
npm install --offline --no-audit --no-fund --loglevel=error "$tarball" >/dev/null

cat >use.mjs <<'JS'
import { processSheet, processMany, ConversionError, LadderError, Outcome } from 'vantrel-ladder';
const { rows, outcome } = processSheet(['1200', 1000], [1, 0]);
let failure;
try { processSheet(['1000', 'abc']); } catch (e) { failure = e; }
const none = processSheet(['1000', '1000', '0', '1000']);
console.log(JSON.stringify([rows[0].texts, outcome, failure instanceof ConversionError, failure instanceof LadderError,
  failure.message, none.outcome === Outcome.NO_ROW_EVALUATED, none.message, Array.from(processMany([['1', '2']]).win)]));
JS
cat >use.cjs <<'JS'
const { load } = require('vantrel-ladder');
load().then(({ processSheet, processMany, ConversionError, LadderError, Outcome }) => {
  const { rows, outcome } = processSheet(['1200', 1000], [1, 0]);
  let failure;
  try { processSheet(['1000', 'abc']); } catch (e) { failure = e; }
  const none = processSheet(['1000', '1000', '0', '1000']);
  console.log(JSON.stringify([rows[0].texts, outcome, failure instanceof ConversionError,
    failure instanceof LadderError, failure.message, none.outcome === Outcome.NO_ROW_EVALUATED, none.message,
    Array.from(processMany([['1', '2']]).win)]));
});
JS
want='[["7","22","76%"],0,true,true,"'"'abc'"' is not a valid integer value",true,"no row evaluated: row 3 is rated 0 while row 4 is not, so there is no match",[25,24,0,0]]'
for use in use.mjs use.cjs; do
  got="$(node "$use" 2>&1)" || fail "node $use failed: $got"
  [[ "$got" == "$want" ]] || fail "node $use gave
$got
wanted
$want"
  echo "$use: as wanted"
done
# Plain require() of the package gives its loader, not an error.
[[ "$(node -e 'console.log(typeof require("vantrel-ladder").load)')" == function ]] || fail "require() gives no load()"

package=node_modules/vantrel-ladder
grep -qx 'MIT License' "$package/LICENSE" || fail "the package holds no MIT LICENSE"
[[ "$(node -p "require('./$package/package.json').license")" == MIT ]] || fail "package.json names no MIT licence"
echo "licence: MIT, LICENSE shipped"
