#!/usr/bin/env bash
# Installs the Debian packages that building and testing Orvanta needs, only those
# that are missing. Safe to run again; quiet unless something is installed.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  libglib2.0-dev libcairo2-dev libpango1.0-dev libgtk-3-dev
  libpng-dev libjpeg-dev libssl-dev libcups2-dev
  fonts-ipaexfont-gothic fonts-ipaexfont-mincho
  poppler-utils xvfb xauth
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
