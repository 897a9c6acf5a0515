#!/usr/bin/env bash
# Configures and builds into build/ (or $Z9_BUILD_DIR) with Ninja.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${Z9_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${Z9_BUILD_TYPE:-RelWithDebInfo} "$@" >/dev/null
ninja -C "$build" -j"$(nproc)"
