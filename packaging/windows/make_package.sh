#!/usr/bin/env bash
# Makes the installer package from App_x86.wxs and the files beside it (the current folder, where
# the icon is copied as z9rcfg.ico: wixl takes no absolute paths):
#   make_package.sh VERSION ICON DOWNGRADE_MESSAGE OUTPUT
# wixl writes the major upgrade's Upgrade table without AllowSameVersionUpgrades: the row that
# finds the installed package to replace is written here again with its highest version
# included, so that a rebuild of the same version (a new ProductCode) replaces it too.
set -euo pipefail
version=$1 icon=$2 message=$3 output=$4
cp "$icon" z9rcfg.ico
wixl -a x64 -D Version="$version" -D DowngradeMessage="$message" -o "$output" App_x86.wxs
# msiinfo writes IDT lines, which end in CR LF.
upgrade_code=$(msiinfo export "$output" Property | tr -d '\r' | awk -F '\t' '$1 == "UpgradeCode" { print $2 }')
# msidbUpgradeAttributesMigrateFeatures | msidbUpgradeAttributesVersionMaxInclusive
msibuild "$output" -q "DELETE FROM Upgrade WHERE ActionProperty = 'WIX_UPGRADE_DETECTED'"
msibuild "$output" -q "INSERT INTO Upgrade (UpgradeCode, VersionMax, Attributes, ActionProperty)
                       VALUES ('$upgrade_code', '$version', 513, 'WIX_UPGRADE_DETECTED')"
