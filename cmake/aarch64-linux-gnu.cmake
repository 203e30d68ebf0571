# Cross-building for 64-bit ARM with Debian's cross toolchain and arm64
# multiarch libraries; programs run under qemu-user (tests included).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# Programs run on the arm64 multiarch C library (libc6:arm64, whose loader is
# /lib/ld-linux-aarch64.so.1), not with -L /usr/aarch64-linux-gnu: that would
# pair the cross package's loader with the multiarch libc, two builds of glibc
# that disagree inside, and the first new thread hangs.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
# pkg-config must see the arm64 .pc files only.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
