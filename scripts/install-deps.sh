#!/usr/bin/env bash
# Installs everything the build, the program and the tests need, from Debian's own packages.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-charts-dev qt6-translations-l10n qt6-l10n-tools
  libqt6sql6-sqlite libqt6sql6-psql libqt6opengl6-dev
  libsqlite3-dev sqlite3 libpq-dev
  libfreexl-dev libxlsxwriter-dev libminizip-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  postgresql postgresql-client
  libzint-dev qt6-svg-dev libqt6svg6   # libqt6svg6: the plugins that draw the SVG icons at run time
  libspreadsheet-writeexcel-perl
  fonts-wqy-zenhei xvfb xauth poppler-utils tzdata
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi
