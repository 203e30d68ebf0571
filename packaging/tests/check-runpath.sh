#!/usr/bin/env bash
# The run paths of what is installed: every ELF file's RUNPATH (or RPATH) is
# "$ORIGIN" alone or absent. A build folder there would follow the files
# onto users' machines, and an empty entry is the current folder: a
# libstdc++.so.6 lying where the user starts Python would be loaded.
#
#   check-runpath.sh WHAT...
#
# Each WHAT is a build folder (installed into a scratch DESTDIR, as the
# Debian package is made), a .deb (unpacked) or an installed folder.
set -euo pipefail

fail() { echo "check-runpath: $*" >&2; exit 1; }
(($# > 0)) || fail "usage: check-runpath.sh BUILD_DIR|PACKAGE.deb|FOLDER..."

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

checked=0
n=0
check_tree() {
  local tree="$1" file paths
  while IFS= read -r -d '' file; do
    [[ "$(head -c 4 "$file" | od -An -tx1 | tr -d ' \n')" == 7f454c46 ]] || continue
    # One line per entry of the dynamic section: "... (RUNPATH) ... [a:b:]".
    paths="$(readelf -d "$file" | sed -n 's/.*(R\(UN\)\{0,1\}PATH).*\[\(.*\)\]$/[\2]/p')"
    [[ -z "$paths" || "$paths" == '[$ORIGIN]' ]] ||
      fail "${file#"$tree"/}: run path $paths, wanted [\$ORIGIN] or none"
    echo "${file#"$tree"/}: ${paths:-no run path}"
    checked=$((checked + 1))
  done < <(find "$tree" -type f -print0)
}

for what in "$@"; do
  target="$scratch/$((++n))"
  if [[ -f "$what/CMakeCache.txt" ]]; then
    DESTDIR="$target" cmake --install "$what" --prefix /usr >/dev/null
  elif [[ "$what" == *.deb ]]; then
    dpkg-deb -x "$what" "$target"
  elif [[ -d "$what" ]]; then
    target="$what"
  else
    fail "$what is no build folder, package or folder"
  fi
  check_tree "$target"
done
((checked > 0)) || fail "no ELF file found"
echo "check-runpath: $checked ELF files, each with \$ORIGIN or no run path"
