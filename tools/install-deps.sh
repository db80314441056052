#!/usr/bin/env bash
# Installs the Debian packages that building and testing Kelvorn need, when they are missing:
# the compiler and build tools, the test and benchmark libraries, and for the desktop window Qt 6
# Widgets, libxcb (found with pkg-config) and a font with the window's Chinese characters.
# Usage: tools/install-deps.sh [extra packages...]
set -euo pipefail
pkgs=(cmake ninja-build g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev
      qt6-base-dev libxcb1-dev fonts-wqy-microhei "$@")
need=()
for pkg in "${pkgs[@]}"; do
  dpkg -s "$pkg" >/dev/null 2>&1 || need+=("$pkg")
done
[ ${#need[@]} -eq 0 ] && exit 0
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then sudo="sudo"; else
    echo "missing packages: ${need[*]} (install them as root: apt-get install ${need[*]})" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q "${need[@]}"
