#!/usr/bin/env bash
# Two sanitizer builds with gcc, each running its tests through ctest:
#  - address,undefined: the core, the CLI, the simulator, every unit-test and every GUI test program;
#  - thread: the test programs that run worker threads (device, e2e, sim, settings).
# Any sanitizer report fails the test it occurs in, and so this script.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
asan_build=${Z9_ASAN_BUILD_DIR:-$root/build-asan}
tsan_build=${Z9_TSAN_BUILD_DIR:-$root/build-tsan}
jobs=${Z9_JOBS:-2}
tsan_programs=(z9test_device z9test_e2e z9test_sim z9test_settings)

# Unoptimised: the CLI's headers compile four times faster than at -O1, which outweighs the slower tests.
configure() {  # build folder, sanitizers
    cmake -S "$root" -B "$1" -G Ninja -DZ9_SANITIZE="$2" -DCMAKE_BUILD_TYPE=Debug >/dev/null
}

# Every unit-test and GUI test program this platform builds, as the configured build lists them.
test_programs() {  # build folder
    ninja -C "$1" -t targets all | sed -n 's/^\(z9\(test\|gui\)_[a-z0-9_]*\): phony$/\1/p'
}

# A ctest pattern matching exactly the tests of the given (built) programs.
tests_of() {  # build folder, programs…
    local build=$1 program suites
    shift
    suites=$(for program; do "$build/bin/$program" --gtest_list_tests | grep -v '^ ' | sed 's/\.$//'; done |
        sort -u | paste -sd '|')
    echo "^($suites)\\."
}

overall=$(date +%s)
failed=0

start=$(date +%s)
configure "$asan_build" address,undefined
mapfile -t asan_programs < <(test_programs "$asan_build")
ninja -C "$asan_build" -j"$jobs" z9rcfg-cli z9rsim "${asan_programs[@]}"
echo "asan build took $(( $(date +%s) - start )) s"
start=$(date +%s)
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ASAN_OPTIONS=detect_leaks=1 \
    LSAN_OPTIONS=suppressions=$root/tests/gui/lsan.supp:print_suppressions=0 \
    ctest --test-dir "$asan_build" --output-on-failure -j"$jobs" || failed=1
echo "asan tests took $(( $(date +%s) - start )) s"

start=$(date +%s)
configure "$tsan_build" thread
ninja -C "$tsan_build" -j"$jobs" "${tsan_programs[@]}"
echo "tsan build took $(( $(date +%s) - start )) s"
start=$(date +%s)
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
    ctest --test-dir "$tsan_build" --output-on-failure -j"$jobs" -R "$(tests_of "$tsan_build" "${tsan_programs[@]}")" ||
    failed=1
echo "tsan tests took $(( $(date +%s) - start )) s"

echo "sanitizer stage took $(( $(date +%s) - overall )) s"
exit "$failed"
