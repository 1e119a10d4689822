#!/usr/bin/env bash
# Installs the Debian packages the reader needs to build, run and test.
# Quiet and quick when everything is already present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config lld
  qtbase5-dev qtbase5-dev-tools libqt5svg5-dev qttranslations5-l10n
  libquazip1-qt5-dev libssl-dev libfreetype-dev
  fonts-noto-cjk fonts-arphic-uming fonts-arphic-ukai fonts-arphic-gbsn00lp fonts-wqy-zenhei fonts-dejavu-core fonts-dejavu-extra fonts-liberation2 fonts-urw-base35 fonts-font-awesome
  libtesseract-dev libleptonica-dev tesseract-ocr-chi-sim tesseract-ocr-eng
  libjbig2dec0-dev libdeflate-dev libjpeg62-turbo-dev liblcms2-dev libxcb1-dev libxml2-utils xvfb xauth poppler-utils
  python3 python3-fonttools
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
