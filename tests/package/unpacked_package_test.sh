#!/usr/bin/env bash
# Unpacks the built Debian package into a temporary root and checks the installed layout:
# the unpacked command-line tool finds its language files in ../share/z9rcfg (none lie beside
# it) and works in Japanese, and the package holds what a user expects.
# Arguments: build folder, version, 1 when the desktop tool is part of the package.
set -euo pipefail
build=$1 version=$2 with_gui=$3
package=$(ls "$build"/z9rcfg_"$version"_*.deb)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

dpkg-deb -x "$package" "$root/fs"
contents=$(cd "$root/fs" && find . -type f -o -type l | sort)
expected=(./usr/bin/z9rcfg-cli ./usr/bin/z9rsim
          ./usr/share/z9rcfg/English.lng ./usr/share/z9rcfg/Japanese.lng
          ./usr/share/man/man1/z9rcfg-cli.1.gz ./usr/share/man/man1/z9rsim.1.gz
          ./usr/share/doc/z9rcfg/copyright ./usr/share/doc/z9rcfg/changelog.gz
          ./usr/share/doc/z9rcfg/examples/60-z9rcfg-ftdi-latency.rules
          ./usr/share/doc/z9rcfg/examples/60-z9rcfg-serial-access.rules
          ./usr/share/bash-completion/completions/z9rcfg-cli ./usr/share/bash-completion/completions/z9rsim)
if [ "$with_gui" = 1 ]; then
    expected+=(./usr/bin/Z9RCFG ./usr/share/applications/z9rcfg.desktop
               ./usr/share/icons/hicolor/scalable/apps/z9rcfg.svg ./usr/share/man/man1/Z9RCFG.1.gz)
fi
for file in "${expected[@]}"; do
    grep -qxF "$file" <<<"$contents" || fail "package lacks $file"
done
[ ! -e "$root/fs/usr/bin/English.lng" ] || fail "language files lie beside the programs"
dpkg-deb -f "$package" Description | grep -q dialout || fail "description says nothing of the dialout group"
dpkg-deb -f "$package" Depends | grep -q libc6 || fail "no dependencies computed from the binaries"
if [ "$with_gui" = 1 ]; then
    # Loaded at run time: the window's icon (SVG plugins) and Qt's own Japanese texts.
    for dependency in libqt6svg6 qt6-translations-l10n; do
        dpkg-deb -f "$package" Depends | grep -qw "$dependency" || fail "the package does not depend on $dependency"
    done
fi

# A fresh home, so no stored settings choose the language or port; the locale is neutral.
export HOME=$root/home XDG_CONFIG_HOME=$root/home/.config LC_ALL=C.UTF-8
mkdir -p "$HOME"
cli=$root/fs/usr/bin/z9rcfg-cli
cd "$root"
"$cli" --lang ja new Z9RXV --output fresh.cfg || fail "new exited with $?"
shown=$("$cli" --lang ja show fresh.cfg) || fail "show exited with $?"
# Texts of the Japanese language file, not the English one.
caption=$(grep -o '<text name="IDS_CLI_SECTION">[^<]*' "$root/fs/usr/share/z9rcfg/Japanese.lng" | head -n 1 | cut -d'>' -f2)
[ -n "$caption" ] || fail "no section heading in Japanese.lng"
grep -qF "$caption" <<<"$shown" || fail "show printed no Japanese caption ($caption): $shown"
english=$(grep -o '<text name="IDS_CLI_SECTION">[^<]*' "$root/fs/usr/share/z9rcfg/English.lng" | head -n 1 | cut -d'>' -f2)
! grep -qF "$english" <<<"$shown" || fail "show printed the English caption ($english)"
"$root/fs/usr/bin/z9rsim" --help >/dev/null || fail "unpacked simulator does not start"
completion=$(bash -c "source '$root/fs/usr/share/bash-completion/completions/z9rcfg-cli' &&
    COMP_LINE='z9rcfg-cli sh' COMP_POINT=13 && _z9rcfg_cli && echo \${COMPREPLY[*]}") ||
    fail "bash completion does not load"
[ "$completion" = show ] || fail "bash completion of 'sh' gave '$completion'"

if ((failures)); then
    exit 1
fi
echo "unpacked $(basename "$package"): layout and Japanese texts as installed"
