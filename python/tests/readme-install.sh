#!/usr/bin/env bash
# python/README.md's installation, as a user on Debian runs it: its commands
# in a fresh home (so ~/.venvs/ladder is a fresh virtual environment), with
# Debian's python3 and no package index. The apt-get line is not run: each
# package it names must be installed already. Then the installed module is
# imported from a folder holding a broken libstdc++.so.6 (loaded only if its
# run path named the current folder) and its run path read.
#
#   readme-install.sh SOURCE_DIR
set -euo pipefail
source_dir="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"

fail() { echo "readme-install: $*" >&2; exit 1; }

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# The first sh block under "## Installing on Debian".
mapfile -t commands < <(awk '/^## Installing on Debian/ { section = 1 }
  section && /^```sh$/ { inside = 1; next }
  inside && /^```$/ { exit }
  inside { print }' "$source_dir/python/README.md")
((${#commands[@]} >= 3)) || fail "python/README.md gives no installation commands"

output=""
for command in "${commands[@]}"; do
  if [[ "$command" == "sudo apt-get install "* ]]; then
    for package in ${command#sudo apt-get install }; do
      [[ "$package" == -* ]] && continue
      dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null | grep -qx installed ||
        fail "the README's package $package is not installed"
    done
    continue
  fi
  echo "+ $command"
  # A Debian user's environment: the system's Python first, pip with no
  # configuration of this machine (no extra wheel folders).
  output="$(cd "$source_dir" && env -i HOME="$scratch" PATH=/usr/bin:/bin LANG=C.UTF-8 PIP_CONFIG_FILE=/dev/null \
    bash -c "$command" 2>&1)" || fail "'$command' failed:
$output"
done
want="Row(win=12, loss=37, percent=76, texts=('12', '37', '76%'))"
[[ "$(tail -n 1 <<<"$output")" == "$want" ]] || fail "the last command printed '$output', not '$want'"

python="$scratch/.venvs/ladder/bin/python"
mkdir "$scratch/elsewhere"
echo "not a library" >"$scratch/elsewhere/libstdc++.so.6"
(cd "$scratch/elsewhere" && "$python" -c 'import vantrel_ladder, sys
assert vantrel_ladder.__file__.startswith(sys.prefix), vantrel_ladder.__file__
assert vantrel_ladder.process(["1200", "1000"]).rows[0].texts == ("12", "37", "76%")') ||
  fail "the installed module does not import beside a foreign libstdc++.so.6"
package="$("$python" -c 'import os, vantrel_ladder; print(os.path.dirname(vantrel_ladder.__file__))')"
bash "$here/../../packaging/tests/check-runpath.sh" "$package"
echo "readme-install: the README's commands install a working module"
