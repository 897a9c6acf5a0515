#!/usr/bin/env bash
# Installs what is missing, builds, and shows a fresh DC-input configuration in both languages.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
bin=${Z9_BUILD_DIR:-$root/build}/bin
out=$(mktemp -d)/fresh.cfg
"$bin/z9rcfg-cli" new Z9RXV --output "$out"
"$bin/z9rcfg-cli" show "$out" --lang en
"$bin/z9rcfg-cli" show "$out" --lang ja
