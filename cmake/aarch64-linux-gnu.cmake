# Cross-builds the Linux program for 64-bit ARM (a Raspberry Pi 3, 4 or 5
# with a 64-bit Debian or Raspberry Pi OS) with Debian's cross compiler and
# the arm64 libraries Debian installs beside the build machine's own
# (multiarch: `dpkg --add-architecture arm64`, then e.g. libncurses-dev:arm64).
# Test programs run under qemu-aarch64 when it is installed.
#
#   cmake -S . -B build-arm64 -G Ninja \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(TRWK_CROSS_TRIPLE aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${TRWK_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${TRWK_CROSS_TRIPLE}-g++)
# Libraries and their CMake and pkg-config files in /usr/lib/<triple>; the
# headers in /usr/include, which multiarch shares between architectures.
set(CMAKE_LIBRARY_ARCHITECTURE ${TRWK_CROSS_TRIPLE})

set(CMAKE_FIND_ROOT_PATH /usr/${TRWK_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
# Only the arm64 libraries' pkg-config files, never the build machine's.
set(ENV{PKG_CONFIG_LIBDIR}
    /usr/lib/${TRWK_CROSS_TRIPLE}/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# qemu-user runs the arm64 programs with the arm64 loader and libraries
# that multiarch installs where the programs look for them
# (/lib/ld-linux-aarch64.so.1, libc6:arm64). No -L prefix: with one, every
# path the program opens is looked up under the prefix first (a listing of
# / lists the prefix), and a guest that forks or starts a thread hangs.
find_program(TRWK_QEMU_AARCH64 qemu-aarch64)
if(TRWK_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TRWK_QEMU_AARCH64})
endif()
