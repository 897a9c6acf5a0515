#!/usr/bin/env bash
# The installer package's contents: the window with the Qt and MinGW DLLs, the plugins and Qt's
# Japanese texts it loads, the CLI, the language files and the Start-menu shortcut; at most 25 MB,
# as every program and DLL in it is stripped. Unpacked, the window must start under Wine
# (offscreen) and stay up until it is ended.
# Arguments: wine64, App_x86
set -euo pipefail
wine=$1 package=$2
work=$(mktemp -d)
window_pid=
cleanup() {
    [ -z "$window_pid" ] || kill "$window_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

msiextract -C "$work/root" "$package" >"$work/files"
folder="$work/root/Z9RCFG"
for file in Z9RCFG.exe z9rcfg-cli.exe English.lng Japanese.lng Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll Qt6PrintSupport.dll \
            libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll \
            platforms/qwindows.dll platforms/qoffscreen.dll styles/qwindowsvistastyle.dll translations/qtbase_ja.qm; do
    [ -s "$folder/$file" ] || fail "no $file in the package"
done
size=$(stat -c %s "$package")
((size <= 25 * 1024 * 1024)) || fail "the package has $size bytes, more than 25 MB"
while read -r file; do
    ! x86_64-w64-mingw32-objdump -h "$file" | grep -q '\.debug_' || fail "${file#"$folder/"} has debugging information"
done < <(find "$folder" -iname '*.exe' -o -iname '*.dll')
msiinfo export "$package" Shortcut >"$work/shortcuts"
grep -q "Z9RCFG.exe" "$work/shortcuts" || fail "no shortcut to Z9RCFG.exe: $(cat "$work/shortcuts")"

# Ended by the test, not by itself: a window that fails to start ends at once.
"$wine" "$folder/Z9RCFG.exe" -platform offscreen </dev/null >"$work/window.out" 2>&1 &
window_pid=$!
sleep 8
if kill -0 "$window_pid" 2>/dev/null; then
    kill "$window_pid"
    wait "$window_pid" 2>/dev/null || true
else
    wait "$window_pid" && status=0 || status=$?
    fail "the unpacked Z9RCFG.exe ended with $status: $(cat "$work/window.out")"
fi
window_pid=

if ((failures)); then
    exit 1
fi
echo "App_x86 ($((size / 1024)) KiB, stripped) holds the window, its DLLs and plugins, the CLI and the language files; the unpacked window runs"
