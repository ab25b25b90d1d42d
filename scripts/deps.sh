#!/usr/bin/env bash
# Installs the Debian packages the build, the saver, the tests and the
# release need, and only those that are missing. Needs root (or sudo).
#   bash scripts/deps.sh          everything
#   bash scripts/deps.sh --hack   only the lean build of the X11 hack: a
#                                 compiler, CMake, Xlib, RENDER, RandR and Xext (DPMS)
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev googletest libbenchmark-dev libpng-dev
  clang libclang-rt-dev
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
  wine wine64 fonts-wine xvfb x11-utils xdotool imagemagick
  libx11-dev libxrender-dev libxrandr-dev libxext-dev xscreensaver xrestop libxml2-utils man-db procps
  # Xorg with the dummy driver and xrandr: several monitors for Wine
  xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils
  # The release: the Windows installer, signing, the zip, the Debian package
  nsis osslsigncode openssl zip unzip dpkg-dev lintian
)
if [ "${1:-}" = "--hack" ]; then
  packages=(cmake ninja-build g++ libx11-dev libxrender-dev libxrandr-dev libxext-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
