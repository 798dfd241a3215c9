#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks, then configures and builds the project.
# Usage: tools/setup.sh [build-dir]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}

packages=(cmake ninja-build clang libclang-rt-14-dev g++ libgtest-dev googletest
  qt6-base-dev qt6-base-dev-tools libqt6test6 nlohmann-json3-dev
  qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-translations-l10n
  curl tar xz-utils zip unzip openssl python3 xorriso libarchive-tools
  xvfb xauth fonts-dejavu-core desktop-file-utils appstream dpkg-dev libsodium-dev minisign
  ccache distcc g++-mingw-w64-x86-64-posix libfontconfig-dev dbus-daemon
  pkg-config zlib1g-dev liblzma-dev libzstd-dev libflac-dev liblz4-dev mame-tools python3-vdf libsdl2-dev
  at-spi2-core python3-pyatspi dbus-x11)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  else
    echo "Missing packages. Run as root, or install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
fi

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
fi
cmake --build "$build" -j "$(nproc)"
