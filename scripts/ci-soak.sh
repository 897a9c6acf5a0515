#!/usr/bin/env bash
# Builds z9soak with AddressSanitizer (LeakSanitizer included) and UndefinedBehaviorSanitizer
# into its own build directory and runs it for about a minute; any report fails the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# The sanitizer stage's address/undefined build, so nothing is compiled twice.
build=${Z9_SOAK_BUILD_DIR:-$root/build-asan}
cycles=${Z9_SOAK_CYCLES:-1200}
seed=${Z9_SOAK_SEED:-1}

cmake -S "$root" -B "$build" -G Ninja -DZ9_SANITIZE=address,undefined -DCMAKE_BUILD_TYPE=Debug >/dev/null
ninja -C "$build" -j"${Z9_JOBS:-$(nproc)}" z9soak

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
start=$(date +%s)
status=0
"$build/bin/z9soak" --cycles "$cycles" --seed "$seed" || status=$?
echo "elapsed $(( $(date +%s) - start )) s"
exit "$status"
