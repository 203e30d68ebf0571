#!/usr/bin/env bash
# Installs the library with cmake --install into a fresh prefix and builds the
# example against it twice, through pkg-config and through find_package, and
# runs both.  usage: installed_consumer.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1 source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" --component library >/dev/null
cmake --install "$build" --prefix "$prefix" --component development >/dev/null
libdir=$(dirname "$(find "$prefix" -name vantrel-ladder.pc)")/..
want=$'row 1: 7 22 76%\nrow 2: 37 12 24%'

export PKG_CONFIG_PATH=$libdir/pkgconfig
cc -Wall -Werror -o "$work/by-pkg-config" "$source/lib/examples/example.c" \
  $(pkg-config --cflags --libs vantrel-ladder) -Wl,-rpath,"$(pkg-config --variable=libdir vantrel-ladder)"
got=$("$work/by-pkg-config")
[[ $got == "$want" ]] || { echo "pkg-config build printed: $got" >&2; exit 1; }

cmake -S "$source/lib/examples" -B "$work/cmake" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/cmake" >/dev/null
got=$("$work/cmake/example")
[[ $got == "$want" ]] || { echo "find_package build printed: $got" >&2; exit 1; }
# Only the C interface is exported.
if nm -D --defined-only "$libdir"/libvantrel-ladder.so.1 | grep -v ' vantrel_ladder_\| VANTREL_LADDER_1$' | grep -q .; then
  echo "symbols beyond the C interface exported" >&2
  exit 1
fi
echo "pkg-config and find_package builds print the calculator's answers"
