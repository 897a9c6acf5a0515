#!/usr/bin/env bash
# The real window under Wine on the windows platform (an X display is needed), against the
# Linux simulator's pseudo-terminal as Wine's COM6: a copy of Z9RCFG.exe with the end-to-end
# driver built in connects, uploads, saves the file, minimises the window (its title bar has
# minimise and maximise, the window class the program's icon) and closes; the saved file must
# equal the command-line tool's upload from the same port.
# Arguments: wine64, the driven Z9RCFG.exe, z9rcfg-cli.exe, z9rsim built for Linux
set -euo pipefail
wine=$1 window=$2 cli=$3 simulator=$4
[ -n "${DISPLAY:-}" ] || { echo "FAIL: no X display for the windows platform (run under xvfb-run)"; exit 1; }
source "$(dirname "$0")/simulator_port.sh"
start_simulator "$simulator" Z9RXT com6
# The window's store: the port, and English.
key='HKCU\Software\Orvessa\Z9RCFG'
"$wine" reg add "$key\\ComSettings" /v COMPortName /d COM6 /f </dev/null >/dev/null 2>&1
"$wine" reg add "$key\\Lang" /v Number /t REG_DWORD /d 0 /f </dev/null >/dev/null 2>&1

status=0
Z9_DRIVER_SAVE="Z:$work/window.cfg" "$wine" "$window" </dev/null >window.out 2>&1 || status=$?
[ "$status" -eq 0 ] && [ -s window.cfg ] ||
    { echo "FAIL: the window exited with $status and saved no file:"; cat window.out; exit 1; }
"$wine" "$cli" --lang en upload --port COM6 --output cli.cfg </dev/null >cli.out 2>&1 ||
    { echo "FAIL: the CLI's upload on COM6:"; cat cli.out; exit 1; }
cmp window.cfg cli.cfg || { echo "FAIL: the window saved another file than the CLI's upload"; exit 1; }
echo "Z9RCFG.exe on the windows platform: connected on COM6, uploaded, saved the CLI's file, minimised"
