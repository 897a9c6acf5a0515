# Sourced by the Wine tests that drive a real serial line: a work folder (the current folder
# from then on, removed at exit) and the Linux simulator on a pseudo-terminal there, which
# becomes one of Wine's COM ports.
work=$(mktemp -d)
simulator_pid=
simulator_port=
end_simulator() {
    [ -z "$simulator_pid" ] || { kill "$simulator_pid" 2>/dev/null; wait "$simulator_pid" 2>/dev/null; } || true
    simulator_pid=
}
cleanup() {
    end_simulator
    [ -z "$simulator_port" ] || rm -f "$WINEPREFIX/dosdevices/$simulator_port"
    rm -rf "$work"
}
trap cleanup EXIT
cd "$work"

start_simulator() {  # simulator program, model code, Wine's port (com5)
    "$1" --model "$2" --link "$work/pty" >simulator.out 2>&1 &
    simulator_pid=$!
    simulator_port=$3
    for _ in $(seq 50); do [ -e "$work/pty" ] && break; sleep 0.1; done
    ln -sfn "$work/pty" "$WINEPREFIX/dosdevices/$3"
}
