#!/usr/bin/env bash
# The Debian package as a user gets it: builds it with CPack, installs it with
# dpkg -i, validates the installed menu entry, starts the calculator from the
# entry's command (under Xvfb), then removes it with dpkg -r and checks that
# nothing of it is left. Needs root. The package is removed again whatever
# happens, so the machine ends as it began.
#
#   bash packaging/tests/check-deb.sh [BUILD_DIR]   (default build/default, built first)
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build/default}"
package=vantrel-ladder

fail() { echo "check-deb: $*" >&2; exit 1; }
status_of() { dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || echo not-installed; }

((EUID == 0)) || fail "dpkg -i needs root"
# Never take away an installation that was there before.
[[ "$(status_of)" == not-installed ]] ||
  fail "$package is already on this machine ($(status_of)); remove it first: dpkg --purge $package"

cmake --build "$build"
# The version and the main window's caption, as the build has them.
# shellcheck source=/dev/null
source "$build/BuildFacts.sh"
scratch="$(mktemp -d)"
cleanup() {
  if [[ "$(status_of)" != not-installed ]]; then
    echo "check-deb: removing $package"
    dpkg --purge "$package" >/dev/null || true
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

(cd "$build" && cpack -G DEB -B "$scratch" >/dev/null)
debs=("$scratch"/*.deb)
((${#debs[@]} == 1)) || fail "cpack made ${#debs[@]} packages"
deb="${debs[0]}"
echo "built $(basename "$deb")"
[[ "$(dpkg-deb -f "$deb" Package)" == "$package" ]] || fail "the package is not named $package"
[[ "$(dpkg-deb -f "$deb" Version)" == "$LADDER_VERSION" ]] || fail "the package's version is $(dpkg-deb -f "$deb" Version)"
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6 (>=' || fail "dpkg-shlibdeps found no Qt dependency"
# The listing taken whole first: grep -q stopping early would end dpkg-deb by SIGPIPE.
contents=$(dpkg-deb -c "$deb")
grep -q ' \./usr/share/doc/vantrel-ladder/copyright$' <<<"$contents" || fail "the package has no copyright file"
bash packaging/tests/check-runpath.sh "$deb" >/dev/null

# What the package brings: its files, and the folders that do not exist yet.
mapfile -t entries < <(dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./|/|' | grep -v '^/$')
paths=() gone_after=()
for entry in "${entries[@]}"; do
  path="${entry%/}"
  paths+=("$path")
  [[ "$entry" == */ && -e "$path" ]] || gone_after+=("$path")
done
desktop="$(printf '%s\n' "${paths[@]}" | grep '^/usr/share/applications/.*\.desktop$')" ||
  fail "the package has no desktop entry"

dpkg -i "$deb"
[[ "$(status_of)" == installed ]] || fail "dpkg -i left $package $(status_of)"
for path in "${paths[@]}"; do [[ -e "$path" ]] || fail "$path is missing after dpkg -i"; done

report="$(desktop-file-validate "$desktop" 2>&1)" && [[ -z "$report" ]] || fail "desktop-file-validate: $report"
echo "desktop-file-validate $desktop: no findings"
[[ "$(man -w ladder-calc)" == /usr/share/man/man1/ladder-calc.1.gz ]] || fail "man does not find ladder-calc"
ladder-calc 1200 1000 | grep -q '^Jogador 1  1200       12     37   76%' || fail "ladder-calc 1200 1000 is wrong"
echo "ladder-calc and its man page are on the system"
# The library as other programs use it: C through pkg-config, and Python.
cc -o "$scratch/example" lib/examples/example.c $(pkg-config --cflags --libs vantrel-ladder) ||
  fail "the example does not build against the installed library"
"$scratch/example" | grep -qx 'row 1: 7 22 76%' || fail "the example built against the library is wrong"
if dpkg-deb -c "$deb" | grep 'dist-packages/vantrel_ladder/' >/dev/null; then
  (cd "$scratch" && /usr/bin/python3 -c 'from vantrel_ladder import process
assert process(["1200", "1000"]).rows[0].texts == ("12", "37", "76%")') || fail "the Python module is wrong"
  echo "libvantrel-ladder and the Python module answer on the system"
else
  echo "libvantrel-ladder answers on the system"
fi
bash packaging/tests/start-from-desktop-entry.sh "$desktop" /usr/bin

dpkg -r "$package"
# The library's ldconfig call on removal (postrm) keeps the package known
# until it is purged; nothing of it is on the disk then.
[[ "$(status_of)" == not-installed || "$(status_of)" == config-files ]] || fail "dpkg -r left $package $(status_of)"
for path in "${gone_after[@]}"; do [[ ! -e "$path" ]] || fail "$path is left after dpkg -r"; done
if [[ "$(status_of)" == config-files ]]; then
  dpkg --purge "$package" >/dev/null
  [[ "$(status_of)" == not-installed ]] || fail "dpkg --purge left $package $(status_of)"
fi
echo "dpkg -r removed all ${#gone_after[@]} files and new folders of the package"
