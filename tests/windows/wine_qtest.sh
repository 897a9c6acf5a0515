#!/usr/bin/env bash
# Runs a Qt Test program under Wine on the offscreen platform (given on the command line: Wine
# does not pass QT_* variables on) and prints its log, which does not reach Wine's output.
# Arguments: wine64, the test program, its further arguments
set -euo pipefail
wine=$1 program=$2
shift 2
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
"$wine" "$program" -platform offscreen -o "Z:$log,txt" "$@" </dev/null || status=$?
cat "$log"
exit "$status"
