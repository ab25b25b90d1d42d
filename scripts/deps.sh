#!/usr/bin/env bash
# Installs the Debian packages the build, the saver, the tests and the
# release need, and only those that are missing. Needs root (or sudo).
#   bash scripts/deps.sh          everything
#   bash scripts/deps.sh --hack   only the lean build of the X11 hack: a
#                                 compiler, CMake, Xlib, RENDER, RandR and Xext
#                                 (DPMS): the Debian package's build
#                                 dependencies, as its control file lists them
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
  # The release: the Windows installer, signing, the zip, the Debian packages
  nsis osslsigncode openssl zip unzip dpkg-dev debhelper lintian
)
if [ "${1:-}" = "--hack" ]; then
  # Build-Depends of packaging/debian/control, without the versions and
  # debhelper (the packages' own tool), and the compiler Debian takes for
  # granted there.
  control=$(dirname "$0")/../packaging/debian/control
  mapfile -t packages < <(
    awk '/^Build-Depends:/ { on = 1; sub(/^Build-Depends:/, "") } on && /^[A-Za-z-]+:/ { exit } on' "$control" |
      tr ',' '\n' | sed 's/([^)]*)//; s/[[:space:]]//g' | grep -v -e '^$' -e '^debhelper-compat$')
  packages+=(g++)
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
