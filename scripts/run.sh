#!/usr/bin/env bash
# Installs what is missing, builds, and shows the command-line tool at work on a
# simulated DC-input conditioner: identify, read, upload, then the uploaded file in
# English and Japanese.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
cli=${Z9_BUILD_DIR:-$root/build}/bin/z9rcfg-cli
out=$(mktemp -d)/uploaded.cfg
set -x
"$cli" --lang en identify --port sim:Z9RXV
"$cli" --lang en read --port sim:Z9RXV
"$cli" --lang en upload --port sim:Z9RXV --output "$out"
"$cli" show "$out" --group 0 --lang en
"$cli" show "$out" --group 0 --lang ja
