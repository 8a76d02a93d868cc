#!/usr/bin/env bash
# Installs the Debian packages that building and testing Orvanta needs, only those
# that are missing. Safe to run again; quiet unless something is installed.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache
  libgtest-dev libgmock-dev libbenchmark-dev libsqlite3-dev
  libglib2.0-dev libcairo2-dev libpango1.0-dev libgtk-3-dev
  libpng-dev zlib1g-dev libjpeg-dev libssl-dev libcups2-dev
  cups-daemon cups-client cups-filters-core-drivers cups-core-drivers
  fonts-ipaexfont-gothic fonts-ipaexfont-mincho
  poppler-utils xvfb xauth libxtst-dev libxfixes-dev x11-xkb-utils
  clang libclang-rt-dev lld
  locales tzdata
  chromium
  python3-aiosmtpd msmtp
  libnotify-dev xclip python3-dbusmock dbus
  libsqlite3-dev wrk
  tidy
  openbox
  zip unzip desktop-file-utils
  universal-ctags python3
)

missing=()
# The browser test runs node and npm; a node installed otherwise (which may carry its
# own npm and conflict with Debian's) is left as it is.
command -v node >/dev/null 2>&1 || missing+=(nodejs)
command -v npm >/dev/null 2>&1 || missing+=(npm)
# One query for all of them: the test and run commands start with this check.
installed=" $(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null |
  awk '/ install ok installed$/ { printf "%s ", $1 }' || true)"
for p in "${packages[@]}"; do
  [[ "$installed" == *" $p "* ]] || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The date, number and tax-row tests run under these locales (a comma locale among them);
# the quick start and the language choice of the installer also under a Canadian and a
# Swedish one.
locales=$(locale -a 2>/dev/null || true)
for loc in ja_JP en_US de_DE zh_HK fr_CA sv_SE; do
  if ! grep -qi "^${loc}\.utf-\?8$" <<<"$locales"; then
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO localedef -i "$loc" -f UTF-8 "$loc.UTF-8" >/dev/null 2>&1 || echo "Could not generate $loc.UTF-8"
  fi
done
