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
ser2net_pid=
ser2net_rfc2217=
ser2net_raw=
end_ser2net() {  # SIGTERM, and SIGKILL when it has not ended within five seconds
    [ -n "$ser2net_pid" ] || return 0
    kill "$ser2net_pid" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$ser2net_pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$ser2net_pid" 2>/dev/null || true
    wait "$ser2net_pid" 2>/dev/null || true
    ser2net_pid=
}
cleanup() {
    end_ser2net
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

start_ser2net() {  # the device to serve; listens on 127.0.0.1 only, ports in ser2net_rfc2217/_raw
    ser2net_rfc2217=$((20000 + RANDOM % 20000))
    ser2net_raw=$((ser2net_rfc2217 + 1))
    local connection
    for connection in "rfc2217 telnet(rfc2217),tcp(nodelay),127.0.0.1,$ser2net_rfc2217" \
                      "raw tcp(nodelay),127.0.0.1,$ser2net_raw"; do
        printf 'connection: &%s\n  accepter: %s\n  connector: serialdev,%s,38400n81,local\n  options:\n    chardelay: false\n' \
            ${connection%% *} "${connection#* }" "$(readlink -f "$1")"
    done >ser2net.yaml
    ser2net -n -u -c "$work/ser2net.yaml" -P "$work/ser2net.pid" >ser2net.out 2>&1 &
    ser2net_pid=$!
    for _ in $(seq 100); do
        grep -qi ":$(printf '%04X' "$ser2net_raw") 00000000:0000 0A" /proc/net/tcp && break
        sleep 0.1
    done
}
