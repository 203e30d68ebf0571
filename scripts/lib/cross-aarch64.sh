#!/usr/bin/env bash
# Cross-builds everything for 64-bit ARM (where long double is binary128, so
# the portable Extended80 backend is chosen on its own), runs the whole test
# suite under qemu-user, and checks that the ARM build's engine answers are
# bit for bit those of this machine's native x87 build.
# Exit status 3: the cross toolchain could not be installed, nothing was run.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/lib/install-deps.sh run test
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  echo "Adding the arm64 architecture for its -dev packages"
  dpkg --add-architecture arm64
fi
if ! bash scripts/lib/install-deps.sh aarch64; then
  echo "the ARM64 cross toolchain could not be installed: ARM64 check NOT run" >&2
  exit 3
fi
bash scripts/lib/build.sh default  # the native reference
bash scripts/lib/build.sh aarch64
ctest --preset aarch64
