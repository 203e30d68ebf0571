#!/usr/bin/env bash
# Installs whatever Debian packages of the named lists are missing.
#
#   bash scripts/lib/install-deps.sh run        what building and running the calculator need
#   bash scripts/lib/install-deps.sh run test   also what the tests need (and their npm tools)
#   bash scripts/lib/install-deps.sh FILE       a list of one's own (one package per line)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
(($#)) || set -- run
wanted=() with_tests=0
for list in "$@"; do
  case "$list" in
    run | test | aarch64) [[ $list != test ]] || with_tests=1; list="$here/packages-$list.txt" ;;
  esac
  mapfile -t -O "${#wanted[@]}" wanted < <(grep -v -e '^#' -e '^[[:space:]]*$' "$list")
done
missing=()
for pkg in "${wanted[@]}"; do
  # One line per installed architecture; any installed copy of the native one will do.
  dpkg-query -W -f='${Status}\n' "$pkg:$(dpkg --print-architecture)" 2>/dev/null | grep -qx "install ok installed" ||
    dpkg-query -W -f='${Status}\n' "$pkg" 2>/dev/null | grep -qx "install ok installed" || missing+=("$pkg")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  # Wait for another apt run (a parallel build's, say) instead of failing.
  apt-get -o DPkg::Lock::Timeout=600 update -qq
  apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
fi

# The browser tests' tools (playwright-core, axe-core), pinned in
# tests/web/package-lock.json; they drive Debian's chromium and download no browser.
if ((with_tests)); then
  web_tests="$here/../../tests/web"
  if ! cmp -s "$web_tests/package-lock.json" "$web_tests/node_modules/.installed-lock.json"; then
    echo "Installing the browser tests' npm packages"
    (cd "$web_tests" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
    cp "$web_tests/package-lock.json" "$web_tests/node_modules/.installed-lock.json"
  fi
fi
