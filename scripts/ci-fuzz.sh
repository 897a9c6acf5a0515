#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour sanitizers) and runs
# each for a bounded time on a copy of its corpus. Exits non-zero when a target finds a crash;
# the crashing input is kept in the build folder's artifacts/<target>/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${Z9_FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${Z9_FUZZ_SECONDS:-60}
targets=(config_file table_file language_file protocol)

"$root/scripts/install-deps.sh" clang libclang-rt-14-dev
stage_start=$(date +%s)
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DZ9_FUZZ=ON -DZ9_BUILD_TESTS=OFF \
    -DZ9_SANITIZE=address,undefined -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g" >/dev/null
ninja -C "$build" -j2 "${targets[@]/#/z9fuzz_}"
echo "fuzz build took $(( $(date +%s) - stage_start )) s"

export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export ASAN_OPTIONS=detect_leaks=1
failed=()
for target in "${targets[@]}"; do
    work="$build/fuzz-work/$target"
    artifacts="$build/artifacts/$target"
    rm -rf "$work"
    mkdir -p "$work/corpus" "$artifacts"
    cp "$root/tests/fuzz/corpus/$target/"* "$work/corpus/"
    seeds=("$work/corpus")
    [ -d "$root/tests/fuzz/regressions/$target" ] && seeds+=("$root/tests/fuzz/regressions/$target")
    start=$(date +%s)
    if "$build/bin/z9fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$artifacts/" "${seeds[@]}" >"$work/log" 2>&1; then
        echo "$target: $(( $(date +%s) - start )) s, $(grep -o 'Done [0-9]* runs' "$work/log" || echo 'no run count')"
    else
        echo "$target: CRASH after $(( $(date +%s) - start )) s; input in $artifacts/"
        tail -n 60 "$work/log"
        failed+=("$target")
    fi
done
echo "fuzz stage took $(( $(date +%s) - stage_start )) s"
if ((${#failed[@]})); then
    echo "Fuzz targets that failed: ${failed[*]}"
    exit 1
fi
