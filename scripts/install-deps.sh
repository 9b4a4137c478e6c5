#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs every Debian package the project needs. Does nothing (in about a second) when
# everything is already there.
set -euo pipefail
packages=(
    cmake ninja-build g++ clang libclang-rt-14-dev clang-format
    qt6-base-dev qt6-serialport-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-dejavu-core xvfb xauth xdotool imagemagick x11-apps
    # the commissioning report's tests read its PDF (pdftotext) and look at its pages (pdftoppm)
    poppler-utils
    # the Debian package (scripts/package.sh) and its test (tests/package/check-package.sh)
    dpkg-dev file lintian help2man librsvg2-bin libxml2-utils man-db
    desktop-file-utils shared-mime-info xdg-utils libfile-mimeinfo-perl bash-completion appstream
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi
echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
