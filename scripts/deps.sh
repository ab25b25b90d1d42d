#!/usr/bin/env bash
# Installs the Debian packages the build, the saver, the tests and the
# release need, and only those that are missing. Needs root (or sudo).
#   bash scripts/deps.sh          everything
#   bash scripts/deps.sh --hack   only the lean build of the X11 hack: a
#                                 compiler, CMake, Xlib, RENDER, RandR and Xext
#                                 (DPMS)
#   bash scripts/deps.sh --wayland  only the lean build of ollindra-wayland: a
#                                 compiler, CMake, pkg-config, libwayland-client
#                                 and wayland-scanner, wayland-protocols,
#                                 xkbcommon, libdbus-1 (GNOME's idle monitor)
#   bash scripts/deps.sh --deb    the Debian source package's build
#                                 dependencies (both programs), as its control
#                                 file lists them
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
  # ollindra-wayland, and its tests: a headless sway, its desktop colour,
  # a lock screen, screenshots and keys; KDE's compositor, its service cache and the D-Bus
  # library for its own test (and for GNOME's idle monitor); GNOME's
  # compositor for the idle mode's test there, and GNOME Shell on it; the
  # PNG and JPEG libraries for GNOME's wallpaper beneath the snow, and
  # GNOME's converter (with its SVG loader) for the wallpapers in other
  # formats
  libwayland-dev libwayland-bin wayland-protocols libxkbcommon-dev libjpeg-dev
  sway swaybg swaylock grim wtype kwin-wayland libkf5service-bin libcap2-bin dbus-x11 libdbus-1-dev mutter gnome-shell
  libgdk-pixbuf2.0-bin librsvg2-common
)
if [ "${1:-}" = "--hack" ]; then
  packages=(cmake ninja-build g++ libx11-dev libxrender-dev libxrandr-dev libxext-dev)
fi
if [ "${1:-}" = "--deb" ]; then
  # Build-Depends of packaging/debian/control, without the versions and
  # debhelper (the packages' own tool), and the compiler Debian takes for
  # granted there.
  control=$(dirname "$0")/../packaging/debian/control
  mapfile -t packages < <(
    awk '/^Build-Depends:/ { on = 1; sub(/^Build-Depends:/, "") } on && /^[A-Za-z-]+:/ { exit } on' "$control" |
      tr ',' '\n' | sed 's/([^)]*)//; s/[[:space:]]//g' | grep -v -e '^$' -e '^debhelper-compat$')
  packages+=(g++)
fi
if [ "${1:-}" = "--wayland" ]; then
  packages=(cmake ninja-build g++ pkg-config libwayland-dev libwayland-bin wayland-protocols
            libxkbcommon-dev libdbus-1-dev libpng-dev libjpeg-dev)
fi

# KDE's compositor carries a file capability (cap_sys_resource) that a
# container may not grant: there it cannot even start ("Operation not
# permitted"). Only then is the capability taken off, so that it runs as any
# program does; where it starts, it is left alone.
kwin_runnable() {
  [ "$(id -u)" -eq 0 ] && [ -x /usr/bin/kwin_wayland ] || return 0
  /usr/bin/kwin_wayland --version >/dev/null 2>&1 && return 0
  [ -n "$(getcap /usr/bin/kwin_wayland 2>/dev/null)" ] || return 0
  echo "kwin_wayland cannot start with its file capability here: taking it off"
  setcap -r /usr/bin/kwin_wayland
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  kwin_runnable
  exit 0
fi

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
kwin_runnable
