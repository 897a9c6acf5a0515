#!/usr/bin/env bash
# Upgrades under Wine. The package's upgrade rules as written (msiinfo export): its upgrade code
# finds every installed version up to its own, which it replaces, and an installed newer one
# refuses it. Then as a user meets them: the package installed, a rebuild of the same version
# (another product code) and a newer version with changed files installed over it each leave one
# entry among the installed programs, with the newest files; an older package is refused
# (msiexec /qn exits 1603) and the newer one stays. The entry shows the program's icon, its folder
# and its size. The newer package is removed afterwards.
# Arguments: wine64, App_x86 (in the folder of the files it is made from), make_package.sh, the icon
set -euo pipefail
wine=$1 package=$2 make_package=$3 icon=$4
bin=$(dirname "$package")
work=$(mktemp -d)
installed="$WINEPREFIX/drive_c/Program Files/Z9RCFG"
cleanup() {
    (cd "$work" && "$wine" msiexec /x newer.msi /qn </dev/null >/dev/null 2>&1) || true
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
table() { msiinfo export "$1" "$2" | sed 's/\r$//'; }  # IDT lines end in CR LF

# --- the rules ----------------------------------------------------------------------------
version=$(table "$package" Property | awk -F '\t' '$1 == "ProductVersion" { print $2 }')
code=$(table "$package" Property | awk -F '\t' '$1 == "UpgradeCode" { print $2 }')
[ "$code" = "{6F0C2C0E-4B7A-4C59-9E0B-2B1B7C2F9A31}" ] || fail "the upgrade code changed: $code"
table "$package" Upgrade >"$work/upgrade"
# UpgradeCode, VersionMin, VersionMax, Language, Attributes (MigrateFeatures | VersionMaxInclusive;
# OnlyDetect), Remove, ActionProperty
t=$'\t'
for row in "$code$t$t$version$t${t}513$t${t}WIX_UPGRADE_DETECTED" "$code$t$version$t$t${t}2$t${t}WIX_DOWNGRADE_DETECTED"; do
    grep -qxF "$row" "$work/upgrade" || fail "no Upgrade row \"$row\" in: $(cat "$work/upgrade")"
done
[ "$(tail -n +4 "$work/upgrade" | wc -l)" -eq 2 ] || fail "other Upgrade rows: $(cat "$work/upgrade")"
table "$package" LaunchCondition | grep -q "^NOT WIX_DOWNGRADE_DETECTED${t}A newer version" ||
    fail "no launch condition refusing a downgrade"
sequence() { table "$package" InstallExecuteSequence | awk -F '\t' -v action="$1" '$1 == action { print $3 }'; }
(( $(sequence FindRelatedProducts) < $(sequence LaunchConditions) )) || fail "downgrades are found too late"
(( $(sequence RemoveExistingProducts) < $(sequence InstallInitialize) )) || fail "the old package is removed too late"
(( $(sequence CostFinalize) < $(sequence SetInstallLocation) && $(sequence SetInstallLocation) < $(sequence RegisterProduct) )) ||
    fail "the install location is set out of turn"
table "$package" Property | grep -qx "ARPPRODUCTICON${t}z9rcfg.ico" || fail "no icon for the entry"

# --- the packages a user meets --------------------------------------------------------------
IFS=. read -r major minor patch <<<"$version"
newer=$major.$minor.$((patch + 1))
mkdir "$work/files"
cp "$bin/App_x86.wxs" "$work/files/"
grep -o 'Source="[^"]*"' "$bin/App_x86.wxs" | cut -d'"' -f2 | (cd "$bin" && xargs cp --parents -t "$work/files")
package_of() {  # version, package
    (cd "$work/files" && bash "$make_package" "$1" "$icon" "A newer version is installed." "$work/$2") >/dev/null
}
package_of "$version" rebuild.msi
echo "<!-- $newer -->" >>"$work/files/English.lng"
package_of "$newer" newer.msi
package_of 0.0.1 older.msi
cp "$package" "$work/current.msi"

# The entries named Z9RCFG among the installed programs, as "version|folder|size" lines.
entries() {
    "$wine" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s </dev/null 2>/dev/null | tr -d '\r' |
        awk '/^HKEY/ { if (name == "Z9RCFG") print version "|" folder "|" size; name = version = folder = size = "" }
             $1 == "DisplayName" { name = $3 } $1 == "DisplayVersion" { version = $3 }
             $1 == "InstallLocation" { $1 = $2 = ""; folder = substr($0, 3) }
             $1 == "EstimatedSize" { size = ($3 != "") }
             END { if (name == "Z9RCFG") print version "|" folder "|" size }'
}
# The icon the installed programs show for it, as the installer registered the product.
product_icon() {
    "$wine" reg query 'HKLM\Software\Classes\Installer\Products' /s </dev/null 2>/dev/null | tr -d '\r' |
        awk '/^HKEY/ { if (name == "Z9RCFG") print icon; name = icon = "" }
             $1 == "ProductName" { name = $3 } $1 == "ProductIcon" { $1 = $2 = ""; icon = substr($0, 3) }
             END { if (name == "Z9RCFG") print icon }'
}
install_package() {  # package, the exit status expected, the entry's version afterwards
    local status=0
    (cd "$work" && "$wine" msiexec /i "$1" /qn </dev/null >/dev/null 2>&1) || status=$?
    # Through Wine, a Unix exit status: the low eight bits of Windows' (1603 arrives as 67).
    [ "$status" -eq $(($2 % 256)) ] || fail "msiexec /i $1 exited with $status, not $2 (mod 256)"
    local found
    found=$(entries)
    [ "$(wc -l <<<"$found")" -eq 1 ] && [[ $found == "$3|"* ]] ||
        fail "after $1: not one entry of version $3 but: ${found:-none}"
}
install_package current.msi 0 "$version"
[[ $(entries) == "$version|C:\\Program Files\\Z9RCFG\\|1" ]] || fail "the entry lacks its folder or size: $(entries)"
[[ $(product_icon) == *z9rcfg.ico ]] || fail "the entry has no icon: $(product_icon)"
install_package rebuild.msi 0 "$version"
install_package newer.msi 0 "$newer"
grep -qF "<!-- $newer -->" "$installed/English.lng" || fail "the newer package's files were not installed"
[ -s "$installed/Z9RCFG.exe" ] || fail "the newer package left no Z9RCFG.exe"
install_package older.msi 1603 "$newer"

if ((failures)); then
    exit 1
fi
echo "App_x86 $version: a rebuild and $newer replace it in place (one entry, the new files); 0.0.1 is refused"
