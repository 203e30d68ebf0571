#!/usr/bin/env bash
# Cross-builds everything for 64-bit ARM (where long double is binary128, so
# the portable Extended80 backend is chosen on its own), runs the whole test
# suite under qemu-user, and checks that the ARM build's engine answers are
# bit for bit those of this machine's native x87 build.
# Exit status 3: the cross toolchain could not be installed, nothing was run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  echo "Adding the arm64 architecture for its -dev packages"
  dpkg --add-architecture arm64
fi
if ! bash scripts/install-deps.sh scripts/debian-packages-aarch64.txt; then
  echo "the ARM64 cross toolchain could not be installed: ARM64 check NOT run" >&2
  exit 3
fi
# Packages whose -dev cannot sit beside the native one are unpacked, not
# installed, into a folder of the build.
sysroot=build/aarch64-sysroot
if [[ ! -f $sysroot/usr/lib/aarch64-linux-gnu/cmake/simdjson/simdjson-config.cmake ]]; then
  download=$(mktemp -d)
  chmod 755 "$download"  # apt fetches as its own user
  if ! (cd "$download" && apt-get download -qq libsimdjson-dev:arm64 libsimdjson14:arm64); then
    echo "the arm64 simdjson packages could not be fetched: ARM64 check NOT run" >&2
    rm -rf "$download"
    exit 3
  fi
  mkdir -p "$sysroot"
  for deb in "$download"/*.deb; do dpkg-deb -x "$deb" "$sysroot"; done
  rm -rf "$download"
fi

bash scripts/build.sh default  # the native reference
bash scripts/build.sh aarch64
ctest --preset aarch64
