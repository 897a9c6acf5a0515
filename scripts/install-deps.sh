#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, and any named as arguments;
# quiet when all are present.
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config
          libpugixml-dev libfmt-dev libserialport-dev libcli11-dev nlohmann-json3-dev
          libgtest-dev libgmock-dev qt6-base-dev libqt6svg6 qt6-translations-l10n fonts-noto-cjk poppler-utils libpoppler-cpp-dev ccache ser2net "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
