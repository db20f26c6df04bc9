#!/usr/bin/env bash
# Installs what building, testing, benchmarking and packaging Zachet needs on Debian 12,
# when it is missing.
set -euo pipefail

packages=(
    cmake g++ make
    qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-translations-l10n libgl-dev
    libbenchmark-dev qt6-charts-dev libqt6opengl6-dev clang-format
    qt6-httpserver-dev qt6-websockets-dev   # the class server module
    libqrencode-dev pkg-config              # the QR code of the class address
    chromium chromium-driver                # the class page driven in a real browser
    fonts-dejavu-core fonts-liberation2
    poppler-utils
    libopencv-dev libpoppler-qt6-dev libzxing-dev  # answer sheets: scans, QR codes, PDF
    jq time            # scripts/bench.sh
    dpkg-dev file      # cpack -G DEB works out the package's dependencies with dpkg-shlibdeps
)
# Other scripts name what they need beyond these, for example the fuzzing's clang.
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "Run as root or install sudo: ${missing[*]}" >&2; exit 1; }
    sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
