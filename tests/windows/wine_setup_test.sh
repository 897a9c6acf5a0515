#!/usr/bin/env bash
# setup.exe under Wine, started in a folder that holds the installer package App_x86 (built
# with wixl): it must exit 0 at once, and the installer it started must install the CLI and its
# language files, which then work from the installed folder, the window, a Start-menu shortcut to
# it and the entry Windows lists installed programs with. The package is removed afterwards.
# Arguments: wine64, setup.exe, App_x86
set -euo pipefail
wine=$1 setup=$2 package=$3
work=$(mktemp -d)
installed="$WINEPREFIX/drive_c/Program Files/Z9RCFG"
cleanup() {
    (cd "$work" && "$wine" msiexec /x App_x86 /qn </dev/null >/dev/null 2>&1) || true
    rm -rf "$work"
}
trap cleanup EXIT
cp "$setup" "$package" "$work/"
cd "$work"
status=0
"$wine" setup.exe ignored arguments </dev/null >setup.out 2>&1 || status=$?
[ "$status" -eq 0 ] || { echo "FAIL: setup.exe exited with $status"; exit 1; }
# setup.exe does not wait for the installer; wait for what it installs (at most two minutes).
for _ in $(seq 240); do
    [ -e "$installed/Japanese.lng" ] && [ -e "$installed/z9rcfg-cli.exe" ] && [ -e "$installed/Z9RCFG.exe" ] && break
    sleep 0.5
done
[ -e "$installed/Japanese.lng" ] || { echo "FAIL: the installer did not install the package"; exit 1; }
sleep 1  # the installer may still be closing the last file
"$wine" "$installed/z9rcfg-cli.exe" --lang ja new Z9RXV --output fresh.cfg </dev/null >out 2>&1 ||
    { echo "FAIL: installed CLI: $(cat out)"; exit 1; }
"$wine" "$installed/z9rcfg-cli.exe" --lang ja show fresh.cfg </dev/null >out 2>&1 ||
    { echo "FAIL: installed CLI: $(cat out)"; exit 1; }
grep -qF "入力種類" out || { echo "FAIL: no Japanese texts from the installed folder"; cat out; exit 1; }
# The all-users or (as under Wine) the user's Start menu.
find "$WINEPREFIX/drive_c" -path '*/Start Menu/Programs/Z9RCFG.lnk' | grep -q . ||
    { echo "FAIL: no Start-menu shortcut"; exit 1; }
"$wine" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s </dev/null >out 2>&1 || true
grep -q "DisplayName.*Z9RCFG" out || { echo "FAIL: no uninstall entry"; cat out; exit 1; }
echo "setup.exe started msiexec /i App_x86; the installed CLI works; the window has its shortcut and uninstall entry"
