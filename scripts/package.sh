#!/usr/bin/env bash
# Builds the Debian package z9rcfg_<version>_<arch>.deb into build-package/ (or
# $Z9_PACKAGE_BUILD_DIR) with Debian's hardening flags, checks it with lintian and runs the
# test that unpacks it and uses the unpacked programs; the menu entry is checked by
# desktop-file-validate.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${Z9_PACKAGE_BUILD_DIR:-$root/build-package}
"$root/scripts/install-deps.sh" dpkg-dev lintian desktop-file-utils

start=$(date +%s)
cd "$root"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
LDFLAGS=$(dpkg-buildflags --get LDFLAGS) \
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
    -DZ9_BUILD_TESTS=OFF -DZ9_PACKAGE_TESTS=ON >/dev/null
ninja -C "$build" -j"${Z9_JOBS:-$(nproc)}" z9package_contents
(cd "$build" && cpack -G DEB >/dev/null)
package=$(ls "$build"/z9rcfg_*.deb)
echo "package build took $(( $(date +%s) - start )) s: $package"

# lintian exits non-zero on errors only; warnings are printed for the record.
lintian --tag-display-limit 0 "$package"
desktop-file-validate "$root/packaging/z9rcfg.desktop"
ctest --test-dir "$build" --output-on-failure -R '^PackageUnpacked$'
