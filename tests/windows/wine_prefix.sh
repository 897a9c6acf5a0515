#!/usr/bin/env bash
# start: creates the Wine prefix ($WINEPREFIX) that the Windows tests share and keeps its
# server running, so that each test program starts in about a second instead of ten.
# stop: ends that server.
set -euo pipefail
wine=$1
server=$(dirname "$wine")/wineserver
case $2 in
start)
    mkdir -p "$WINEPREFIX" "$HOME"
    # Wine's own processes outlive this script: they must not hold the test's output open.
    "$server" -p </dev/null >/dev/null 2>&1
    "$wine" cmd /c exit </dev/null >/dev/null 2>&1
    echo "Wine prefix $WINEPREFIX ready"
    ;;
stop)
    "$server" -k </dev/null >/dev/null 2>&1 || true
    ;;
esac
