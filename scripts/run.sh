#!/usr/bin/env bash
# Installs what is missing, builds, and starts the configuration tool. With no serial adapter
# and no stored port it starts on the simulated DC-input conditioner: press Connect.
# Without a display it says so and shows the command-line tool at work on a simulated
# conditioner instead: identify, read, upload, then the uploaded file in English and Japanese.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
bin=${Z9_BUILD_DIR:-$root/build}/bin

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$bin/Z9RCFG"
fi

echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set): the window cannot open here."
echo "Showing the command-line tool on a simulated conditioner instead."
cli=$bin/z9rcfg-cli
out=$(mktemp -d)/uploaded.cfg
set -x
"$cli" --lang en identify --port sim:Z9RXV
"$cli" --lang en read --port sim:Z9RXV
"$cli" --lang en upload --port sim:Z9RXV --output "$out"
"$cli" show "$out" --group 0 --lang en
"$cli" show "$out" --group 0 --lang ja
