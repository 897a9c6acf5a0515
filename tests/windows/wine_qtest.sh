#!/usr/bin/env bash
# Runs a Qt Test program under Wine on the given platform, offscreen or windows (on the command
# line: Wine does not pass QT_* variables on; windows needs an X display), and prints its log,
# which does not reach Wine's output.
# Arguments: wine64, the platform, the test program, its further arguments
set -euo pipefail
wine=$1 platform=$2 program=$3
shift 3
if [ "$platform" = windows ] && [ -z "${DISPLAY:-}" ]; then
    echo "FAIL: no X display for the windows platform (run under xvfb-run)"
    exit 1
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
"$wine" "$program" -platform "$platform" -o "Z:$log,txt" "$@" </dev/null || status=$?
cat "$log"
exit "$status"
