#!/usr/bin/env bash
# The Windows command-line tool under Wine: configuration files (new, show in Japanese, set,
# table export and import), an upload and compare through a built-in simulated port, and, when
# the Linux simulator program is given, the Win32 serial line itself: Wine's COM5 leads to the
# simulator's pseudo-terminal.
# With ser2net installed, the same device is also reached through it (rfc2217:// and socket://).
# Arguments: wine64, z9rcfg-cli.exe, [z9rsim built for Linux]
set -euo pipefail
wine=$1 cli=$2 simulator=${3:-}
source "$(dirname "$0")/simulator_port.sh"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Runs the tool; its output (CR LF line ends from the Windows C runtime) goes to the file "out".
run() {
    local status=0
    "$wine" "$cli" "$@" </dev/null >out 2>&1 || status=$?
    tr -d '\r' <out >out.txt
    return "$status"
}
expect() {  # text the last output must hold, what it is about
    grep -qF -- "$1" out.txt || { fail "$2: no \"$1\" in:"; cat out.txt; }
}

run --lang ja new Z9RXV --output bench.cfg || fail "new exited with $?"
run --lang ja show bench.cfg || fail "show exited with $?"
expect "区分" "show in Japanese"
expect "入力種類" "show in Japanese"
run --lang en set bench.cfg P1=2.5 || fail "set exited with $?"
run --lang en show bench.cfg --group 0 || fail "show exited with $?"
expect "2.50" "the value set"
run --lang en set bench.cfg P1=999 && fail "set accepted a value out of range"
expect "range" "the refusal"
run --lang en new Z9RXM --output table.cfg || fail "new Z9RXM exited with $?"
run --lang en table export table.cfg --channel 1 --output t.txt || fail "table export exited with $?"
[ -s t.txt ] && head -n 1 t.txt | grep -q '{' || fail "table export wrote no table"
run --lang en table import table.cfg --channel 2 t.txt || fail "table import exited with $?"
run --lang en upload --port sim:Z9RXS-2 --output up.cfg || fail "upload from sim:Z9RXS-2 exited with $?"
run --lang en compare --port sim:Z9RXS-2 up.cfg || fail "compare with sim:Z9RXS-2 exited with $?"
run --lang en ports || fail "ports exited with $?"
expect "\\\\.\\COM16" "the sixteen default ports"

if [ -n "$simulator" ]; then
    start_simulator "$simulator" Z9RXR com5
    run --lang en identify --port COM5 || fail "identify on COM5 exited with $?"
    expect "Z9RXR" "the model on COM5"
    run --lang en upload --port COM5 --output serial.cfg || fail "upload on COM5 exited with $?"
    run --lang en compare --port COM5 serial.cfg || fail "compare on COM5 exited with $?"
    if command -v ser2net >/dev/null; then
        # The same device behind Linux's ser2net on the loopback, reached through Winsock.
        start_ser2net "$work/pty"
        for port in "rfc2217://127.0.0.1:$ser2net_rfc2217" "socket://127.0.0.1:$ser2net_raw"; do
            run --lang en upload --port "$port" --output net.cfg || fail "upload through $port exited with $?"
            cmp -s net.cfg serial.cfg || fail "upload through $port differs from the one on COM5"
        done
        end_ser2net
    fi
    end_simulator
    run --lang en identify --port COM5 && fail "identify on COM5 succeeded without a simulator"
fi

if ((failures)); then
    exit 1
fi
echo "z9rcfg-cli.exe under Wine: files, simulated ports${simulator:+ and COM5}"
