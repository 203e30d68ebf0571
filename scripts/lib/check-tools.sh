#!/usr/bin/env bash
# Fails when a program that a build or test step runs does not come from a
# Debian package that the package lists bring in (named there, a dependency
# of one named there, or part of every Debian system). A tool installed by
# hand works here and nowhere else; this finds it before a new machine does.
#
#   bash scripts/lib/check-tools.sh [BUILD_DIR...]
#
# Checks the programs that each build folder's configuration found (its
# CMakeCache.txt) and the programs the scripts run by name, where present.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

# The programs the scripts and their tests run by name.
script_tools=(
  cmake ctest cpack ninja python3 node npm chromium jq file man dpkg dpkg-deb
  desktop-file-validate appstreamcli xvfb-run Xvfb xauth openbox xdotool xprop
  xwininfo import convert dbus-daemon dbus-run-session zip unzip timeout cmp diff
  wine wine64 wineserver wineboot makensis emcc emcmake readelf objdump
  pyftsubset rsvg-convert
)
# Found by CMake and CTest on their own, for commands that no step runs.
optional_cache_entries='^(GITCOMMAND|MEMORYCHECK_COMMAND|COVERAGE_COMMAND|CMAKE_(ADDR2LINE|READELF|STRIP|OBJCOPY|OBJDUMP|NM|DLLTOOL|LINKER))$'

mapfile -t named < <(grep -hv -e '^#' -e '^[[:space:]]*$' "$here"/packages-*.txt | sort -u)
# Everything those packages bring in, as installed here (their dependencies,
# alternatives and virtual packages included), and what every Debian system has.
declare -A allowed=()
while read -r pkg; do allowed[$pkg]=1; done < <(
  dpkg-query -W -f='${db:Status-Abbrev}\t${Package}\t${Essential}\t${Priority}\t${Provides}\t${Depends}, ${Pre-Depends}\n' |
    /usr/bin/python3 -c '
import re, sys
wanted = sys.argv[1:]
depends, providers, closure = {}, {}, set()
for line in sys.stdin:
    state, name, essential, priority, provides, deps = line.rstrip("\n").split("\t")
    if not state.startswith("ii"):
        continue
    names = lambda field: [re.split(r"[ :(]", d.strip())[0] for d in re.split(r"[,|]", field) if d.strip()]
    depends[name] = names(deps)
    for virtual in names(provides):
        providers.setdefault(virtual, []).append(name)
    if essential == "yes" or priority in ("required", "important"):
        closure.add(name)
todo, closure = list(wanted) + list(closure), set()
while todo:
    name = todo.pop()
    for real in ([name] if name in depends else []) + providers.get(name, []):
        if real not in closure:
            closure.add(real)
            todo.extend(depends[real])
print("\n".join(sorted(closure)))
' "${named[@]}"
)

# The programs to check, as "what<TAB>path".
checks=()
for tool in "${script_tools[@]}"; do
  if path=$(command -v "$tool"); then checks+=("$tool"$'\t'"$path"); fi
done
for dir in "$@"; do
  [[ -f $dir/CMakeCache.txt ]] || continue
  while IFS='=' read -r key path; do
    name=${key%%:*}
    [[ $name =~ $optional_cache_entries ]] && continue
    [[ -f $path && -x $path && $path != *.so* && $path != *.a ]] || continue
    checks+=("$name in $dir"$'\t'"$path")
  done < <(grep -E '^[A-Za-z0-9_]+:FILEPATH=/' "$dir/CMakeCache.txt")
done

# Each path in its forms across the /bin and /usr/bin merge, and their owners,
# asked of dpkg in one go: "pkg[:arch]: path", or "a, b: path" for a shared one.
candidates() { printf '%s\n' "$1" "$(readlink -f "$1")" "${1/#\/usr\//\/}" "/usr$1"; }
declare -A owners=()
mapfile -t forms < <(for entry in "${checks[@]}"; do candidates "${entry#*$'\t'}"; done | sort -u)
while IFS= read -r line; do
  pkg=${line%%: *}
  pkg=${pkg%%,*}
  owners[${line#*: }]=${pkg%%:*}
done < <(((${#forms[@]})) && dpkg-query -S "${forms[@]}" 2>/dev/null)

bad=0
for entry in "${checks[@]}"; do
  what=${entry%%$'\t'*} path=${entry#*$'\t'} pkg=
  while IFS= read -r form; do
    [[ -n ${owners[$form]:-} ]] && { pkg=${owners[$form]}; break; }
  done < <(candidates "$path")
  if [[ -z $pkg ]]; then
    echo "check-tools: $what ($path) is not from any Debian package" >&2
    bad=1
  elif [[ -z ${allowed[$pkg]:-} ]]; then
    echo "check-tools: $what ($path) comes from '$pkg', which no list in scripts/lib/packages-*.txt brings in" >&2
    bad=1
  fi
done
checked=${#checks[@]}
if ((bad)); then exit 1; fi
echo "check-tools: $checked programs, each from a listed package"
