#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR under /usr and checks the tree as
# a desktop would see it: exactly the expected files, a valid desktop entry
# and metainfo that name each other and the icon, icons of their stated
# sizes, a man page that renders without warnings, and programs that run
# from there.
#
#   check-installed-tree.sh BUILD_DIR APP_ID VERSION
set -euo pipefail

build_dir="$1"
app_id="$2"
version="$3"
here="$(cd "$(dirname "$0")" && pwd)"

fail() { echo "check-installed-tree: $*" >&2; exit 1; }

root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
DESTDIR="$root" cmake --install "$build_dir" --prefix /usr >/dev/null
usr="$root/usr"

# Nothing more and nothing less.
libdir="$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$build_dir/CMakeCache.txt")"
build_type="$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build_dir/CMakeCache.txt" | tr '[:upper:]' '[:lower:]')"
# The Python module, where it is built.
python_files=""
if module=$(ls "$build_dir"/python/vantrel_ladder/_native.*.so 2>/dev/null); then
  python_files=$(printf 'lib/python3/dist-packages/vantrel_ladder/%s\n' __init__.py __init__.pyi _native.pyi py.typed \
    "$(basename "$module")")
fi
expected="$(grep -v '^$' <<EOF | sort
bin/ladder-calc
bin/vantrel-ladder
include/vantrel/ladder.h
include/vantrel/ladder_version.h
$libdir/cmake/VantrelLadder/VantrelLadderConfig.cmake
$libdir/cmake/VantrelLadder/VantrelLadderConfigVersion.cmake
$libdir/cmake/VantrelLadder/VantrelLadderTargets-${build_type:-noconfig}.cmake
$libdir/cmake/VantrelLadder/VantrelLadderTargets.cmake
$libdir/libvantrel-ladder.so
$libdir/libvantrel-ladder.so.1
$libdir/libvantrel-ladder.so.$version
$libdir/pkgconfig/vantrel-ladder.pc
$python_files
share/applications/$app_id.desktop
share/doc/vantrel-ladder/copyright
share/icons/hicolor/128x128/apps/$app_id.png
share/icons/hicolor/256x256/apps/$app_id.png
share/icons/hicolor/32x32/apps/$app_id.png
share/icons/hicolor/48x48/apps/$app_id.png
share/icons/hicolor/64x64/apps/$app_id.png
share/man/man1/ladder-calc.1.gz
share/metainfo/$app_id.metainfo.xml
EOF
)"
installed="$(cd "$usr" && find . -type f -o -type l | sed 's|^\./||' | sort)"
[[ "$installed" == "$expected" ]] || fail "installed files differ:
$(diff <(echo "$expected") <(echo "$installed") || true)"
echo "installed: the $(wc -l <<<"$installed") expected files"

# The licence, in Debian's machine-readable copyright format, word for word.
copyright="$usr/share/doc/vantrel-ladder/copyright"
grep -qxF "License: Expat" "$copyright" || fail "the copyright file names no Expat (MIT) licence"
license_body="$(tail -n +5 "$here/../../LICENSE" | sed 's/^$/./; s/^/ /')"
[[ "$(cat "$copyright")" == *"License: Expat"$'\n'"$license_body" ]] || fail "the copyright file does not hold LICENSE's text"
echo "copyright: the MIT licence"

# The validators say nothing at all: no error, warning or hint.
desktop="$usr/share/applications/$app_id.desktop"
metainfo="$usr/share/metainfo/$app_id.metainfo.xml"
report="$(desktop-file-validate "$desktop" 2>&1)" || fail "desktop-file-validate: $report"
[[ -z "$report" ]] || fail "desktop-file-validate: $report"
echo "desktop-file-validate: no findings"
# The one finding allowed: the validator does not know the reserved .invalid
# top-level domain of the id.
appstreamcli validate --no-net --strict --override=cid-maybe-not-rdns=pedantic "$metainfo" ||
  fail "appstreamcli validate failed"
appstreamcli validate-tree --no-net --strict --override=cid-maybe-not-rdns=pedantic "$usr" ||
  fail "appstreamcli validate-tree failed"

# One name throughout: entry file, metainfo id and launchable, icon.
grep -qxF "Icon=$app_id" "$desktop" || fail "the entry's Icon is not $app_id"
grep -qF "<id>$app_id</id>" "$metainfo" || fail "the metainfo's id is not $app_id"
grep -qF "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
  fail "the metainfo does not launch $app_id.desktop"
grep -qF "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release $version"
for png in "$usr"/share/icons/hicolor/*/apps/"$app_id".png; do
  size="$(basename "$(dirname "$(dirname "$png")")")"
  file -b "$png" | grep -qF "PNG image data, ${size/x/ x }," || fail "$png is not a ${size} PNG: $(file -b "$png")"
done
echo "entry, metainfo and icons agree on $app_id"

# The man page renders without a warning and is found under its name.
page="$usr/share/man/man1/ladder-calc.1.gz"
rendered="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=w -E UTF-8 -l "$page" 2>"$root/man-warnings")"
[[ ! -s "$root/man-warnings" ]] || fail "man: $(cat "$root/man-warnings")"
lexgrog "$page" | grep -qF '"ladder-calc - ' || fail "lexgrog finds no NAME line: $(lexgrog "$page" || true)"
grep -qF "ladder-calc $version" <<<"$rendered" || fail "the man page is not of version $version"
echo "man page: renders without warnings"

# The installed ladder-calc answers as the man page's first example says.
example="$(awk '/\$ ladder-calc 1200 1000$/ { indent = index($0, "$"); next }
                indent && /^ *$/ { exit }
                indent { print substr($0, indent) }' <<<"$rendered")"
[[ -n "$example" ]] || fail "the man page has no example for 1200 1000"
output="$("$usr/bin/ladder-calc" 1200 1000)"
[[ "$output" == "$example" ]] || fail "ladder-calc 1200 1000 gave
$output
where the man page shows
$example"
[[ "$("$usr/bin/ladder-calc" --version)" == "ladder-calc $version" ]] || fail "ladder-calc --version is not $version"
echo "ladder-calc: runs from the tree and matches its man page"

# The calculator starts from its menu entry's command and ends through "Sair".
bash "$here/start-from-desktop-entry.sh" "$desktop" "$usr/bin"
