# Cross-builds the Windows console program with Debian's MinGW-w64 (the
# posix thread model, for std::thread and std::mutex). Test programs run
# under wine when it is installed.
#
#   cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TRWK_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TRWK_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TRWK_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TRWK_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TRWK_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# -O2 rather than -O3: GCC 12 at -O3 warns falsely (-Wrestrict) about
# copies inside std::string.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "")

# One .exe that needs no DLLs beside it: the C++ and thread run-times are
# linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

find_program(TRWK_WINE NAMES wine64 wine)
if(TRWK_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TRWK_WINE})
endif()
