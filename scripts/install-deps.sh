#!/usr/bin/env bash
# Installs the Debian packages needed to build, run and test Quorvane.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
PKGS=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-websockets-dev libqt6svg6
  qcoro-qt6-dev nlohmann-json3-dev qtkeychain-qt6-dev
  libgtest-dev libgmock-dev
  libzip-dev
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev libgstreamer-plugins-bad1.0-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
  gstreamer1.0-nice libnice-dev
  libxcb1-dev libxcb-randr0-dev libxcb-ewmh-dev libx11-dev xvfb
  qt6-webengine-dev qt6-webchannel-dev qt6-positioning-dev gstreamer1.0-libav
  clang-format
  clang libclang-rt-14-dev
  fonts-dejavu-core fonts-symbola fontconfig
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# Node.js and npm for the bundled pages' packages; a machine that already has
# npm (NodeSource's nodejs ships it) keeps its own, as Debian's npm conflicts with it.
if ! command -v npm >/dev/null 2>&1; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends nodejs npm
fi
(cd "$(dirname "$0")/../web" && npm ci --ignore-scripts --omit=optional --no-audit --no-fund)
