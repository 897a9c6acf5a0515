#!/usr/bin/env bash
# Prepares what the MinGW-w64 cross build needs and Debian ships only for Linux, in DIR
# (default build-windows-deps/): the header-only libraries copied from their Debian -dev
# packages (CLI11, nlohmann-json), and the sources of fmt and pugixml from Debian's source
# packages. googletest is built from Debian's own sources in /usr/src/googletest. Adds a deb-src
# entry for apt-get source when the system has none.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
deps=${1:-$root/build-windows-deps}
"$root/scripts/install-deps.sh" g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 wine64 googletest \
    dpkg-dev libcli11-dev nlohmann-json3-dev wixl

SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO=sudo
if ! apt-cache showsrc pugixml >/dev/null 2>&1 || [ -z "$(apt-cache showsrc pugixml 2>/dev/null)" ]; then
    # The binary entries' archives, as source entries.
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
        $SUDO tee /etc/apt/sources.list.d/z9rcfg-deb-src.sources >/dev/null
    $SUDO apt-get update -qq
fi

mkdir -p "$deps/include" "$deps/src"
for header in CLI nlohmann; do
    [ -d "$deps/include/$header" ] || cp -r "/usr/include/$header" "$deps/include/"
done
fetch() {  # source package, a file it must hold
    compgen -G "$deps/src/$1-*/$2" >/dev/null || (cd "$deps/src" && apt-get source -qq "$1" >/dev/null 2>&1)
    compgen -G "$deps/src/$1-*/$2" >/dev/null || { echo "apt-get source $1 gave no $2" >&2; exit 1; }
}
fetch pugixml src/pugixml.cpp
fetch fmtlib src/format.cc
echo "$deps"
