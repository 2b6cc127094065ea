#!/usr/bin/env bash
# Installs from Debian's packages whatever the build, the program and the tests need and is not there yet.
set -euo pipefail
packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6printsupport6
    libsqlite3-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    fontconfig fonts-farsiweb fonts-dejavu-core fonts-noto-ui-core qt6-translations-l10n
    fonts-urw-base35 fonts-dejavu-extra
    python3-dbfread file libxml2-utils
    clang-format
    postgresql libqt6sql6-psql libpq-dev openssl
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
