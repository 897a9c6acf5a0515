#!/usr/bin/env bash
# The Windows build: cross-compiles the core, the CLI, setup, the window Z9RCFG.exe (on Qt for
# MinGW, see scripts/windows-deps.sh), the installer package and the tests with MinGW-w64 into
# build-windows/ (or $Z9_WINDOWS_BUILD_DIR) and runs the tests under Wine, within an X server
# (Xvfb) for the window on the windows platform. The Wine tests of the CLI and of the window also
# drive a real serial line: Wine's COM ports lead to the pseudo-terminal of the Linux simulator,
# built in the Linux build folder for that purpose.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${Z9_WINDOWS_BUILD_DIR:-$root/build-windows}
deps=${Z9_WINDOWS_DEPS_DIR:-$root/build-windows-deps}
linux_build=${Z9_BUILD_DIR:-$root/build}
jobs=${Z9_JOBS:-$(nproc)}

start=$(date +%s)
"$root/scripts/windows-deps.sh" "$deps" >/dev/null
cmake -S "$root" -B "$linux_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C "$linux_build" -j"$jobs" z9rsim
# What ships is built as it ships: optimised, without debugging information (most of the build's
# time and of the package's size), the programs stripped (cmake/windows-deps.cmake).
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -g0 -DNDEBUG" -DZ9_WINDOWS_DEPS="$deps" \
    -DZ9_LINUX_SIMULATOR="$linux_build/bin/z9rsim" >/dev/null
ninja -C "$build" -j"$jobs"
echo "windows build took $(( $(date +%s) - start )) s"

start=$(date +%s)
status=0
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$build" --output-on-failure -j"$jobs" || status=$?
echo "wine tests took $(( $(date +%s) - start )) s"
exit "$status"
