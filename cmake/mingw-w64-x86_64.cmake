# Cross build for 64-bit Windows with Debian's MinGW-w64; test programs run under wine64.
#   cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DZ9_WINDOWS_DEPS=<folder made by scripts/windows-deps.sh>
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-posix.cmake)
find_program(Z9_WINE wine64 PATHS /usr/lib/wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${Z9_WINE})
