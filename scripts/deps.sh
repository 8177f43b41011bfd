#!/usr/bin/env bash
# Installs the Debian packages Kamora needs to build, run and test, only those that are missing.
set -euo pipefail
packages=(
    cmake ninja-build g++ pkg-config clang-format git
    qt6-base-dev qt6-webengine-dev qt6-charts-dev qt6-pdf-dev qt6-svg-dev qt6-translations-l10n libgl-dev
    libsqlite3-dev libpq-dev postgresql libqrencode-dev libicu-dev libxlsxwriter-dev
    fonts-liberation breeze-icon-theme
    xvfb xauth openbox
    poppler-utils zbar-tools python3-openpyxl
    desktop-file-utils appstream xdg-utils shared-mime-info libfile-mimeinfo-perl dpkg-dev file
    iso-codes
    clang-15 libfuzzer-15-dev
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
    $SUDO apt-get update -q
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
