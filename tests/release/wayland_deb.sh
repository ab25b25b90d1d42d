#!/usr/bin/env bash
# ollindra-wayland's Debian package on this machine (root; end_to_end.sh has
# lintian look at it with the others): its Depends name the Wayland,
# xkbcommon and D-Bus libraries and no X11 one, it recommends the PNG and
# JPEG decoders and GNOME's picture converter (used on GNOME only); apt
# installs it (resolving them); as
# an unprivileged user the installed program says its version,
# and `--autostart on` writes exactly the user's autostart entry running the
# installed path with `--idle 300`, `--autostart off` takes it away; the
# installed program snows on a headless sway (a screenshot) and ends on
# Escape; `apt-get purge` leaves none of its files and dpkg no trace of it.
#   wayland_deb.sh PACKAGE.deb VERSION PROBE   (PROBE: ollindra-wayland-probe)
deb=$(realpath "$1") version=$2
installed=/usr/bin/ollindra-wayland
source "$(dirname "$0")/../wayland/wayland_harness.sh" "$installed" "$3"
[ "$(id -u)" = 0 ] || fail "installs a package: run as root"

# What it depends on, as dpkg-shlibdeps wrote it.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libwayland-client0 libxkbcommon0 libdbus-1-3 libstdc++6 libc6; do
  grep -q "\(^\|, \)$lib\b" <<<"$depends" || fail "the package does not depend on $lib"
done
! grep -qi 'libx11\|libxrender\|libxrandr\|libxext\|libxcb' <<<"$depends" || fail "the package depends on an X11 library"
# The picture decoders for GNOME's wallpaper are loaded only there, when
# present, and GNOME's picture converter is run only there: recommended, not
# depended on.
! grep -q 'png\|jpeg\|pixbuf' <<<"$depends" || fail "the package depends on a picture decoder or converter"
[ "$(dpkg-deb -f "$deb" Recommends)" = "libpng16-16, libjpeg62-turbo, libgdk-pixbuf2.0-bin, librsvg2-common" ] ||
  fail "the package recommends: $(dpkg-deb -f "$deb" Recommends)"
[ -z "$(dpkg-deb -f "$deb" Suggests Pre-Depends)" ] || fail "more fields of dependencies than Depends and Recommends"
listing=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '/$')
[ "$(grep -c . <<<"$listing")" = 4 ] && grep -qx './usr/bin/ollindra-wayland' <<<"$listing" &&
  grep -qx './usr/share/man/man6/ollindra-wayland.6.gz' <<<"$listing" || fail "the package holds: $listing"
! grep -q 'autostart' <<<"$listing" || fail "the package installs an autostart entry for all users"

! dpkg-query -W -f='${Status}' ollindra-wayland 2>/dev/null | grep -q "ok installed" ||
  fail "ollindra-wayland is installed already: this test would remove it"
apt-get install -y -o DPkg::Lock::Timeout=300 "$deb" >"$WORK/apt.log" 2>&1 || fail "apt-get install: $(tail -20 "$WORK/apt.log")"
on_exit "apt-get purge -y -o DPkg::Lock::Timeout=300 ollindra-wayland >/dev/null 2>&1"
files=$(dpkg -L ollindra-wayland)
echo "installed: $(grep -c . <<<"$files") paths"
for f in $installed /usr/share/man/man6/ollindra-wayland.6.gz /usr/share/doc/ollindra-wayland/copyright \
         /usr/share/doc/ollindra-wayland/changelog.gz; do
  grep -qx "$f" <<<"$files" || fail "$f is not in the package"
done
! ldd "$installed" | grep -i 'libx11\|libxcb' || fail "the installed program loads an X11 library"
ldd "$installed" | grep -q 'libwayland-client' || fail "the installed program does not load libwayland-client"
man -l /usr/share/man/man6/ollindra-wayland.6.gz 2>/dev/null | grep -E 'ollindra-wayland +- +fractal +snowflakes' >/dev/null ||
  fail "the manual page does not format"

# A user's own start: the version, and the autostart entry in and out
# (HOME's folder, as on a desktop where XDG_CONFIG_HOME is not set).
test_user_setup
as_user() { as_test_user env -u XDG_CONFIG_HOME "$@"; }
[ "$(as_user ollindra-wayland --version)" = "ollindra-wayland $version" ] ||
  fail "the installed program says $(as_user ollindra-wayland --version)"
before=$(find "$TEST_HOME" | sort)
as_user ollindra-wayland --autostart on >"$WORK/on.out" || fail "--autostart on failed"
entry=$TEST_HOME/.config/autostart/ollindra-wayland.desktop
made=$(comm -13 <(echo "$before") <(find "$TEST_HOME" | sort) | tr '\n' ' ')
[ "$made" = "$TEST_HOME/.config $TEST_HOME/.config/autostart $entry " ] || fail "--autostart on made: $made"
[ "$(stat -c %U "$entry")" = "$TEST_USER" ] || fail "the entry is not the user's"
head -1 "$entry" | grep -qx '\[Desktop Entry\]' || fail "the entry is no desktop entry: $(cat "$entry")"
grep -qx "Exec=$installed --idle 300" "$entry" || fail "the entry runs: $(grep '^Exec' "$entry")"
echo "ok: --autostart on wrote $(grep '^Exec' "$entry")"
as_user ollindra-wayland --autostart off >/dev/null || fail "--autostart off failed"
[ ! -e "$entry" ] || fail "--autostart off left the entry"
echo "ok: --autostart off removed it"

# The installed program on a headless sway: snow, and Escape ends it.
sway_start 1
program_start -seed 3 -fast 50
wait_until 20 "snow on HEADLESS-1" snow_over HEADLESS-1 3000
shot snow HEADLESS-1
echo "ok: the installed program snows on sway ($(probe count "$WORK/snow.png" "$DESKTOP" | cut -d' ' -f3) pixels of snow)"
press Escape
program_wait_exit 20 || fail "Escape did not end it within 20 s"
[ "$PROGRAM_RC" = 0 ] || fail "exit code $PROGRAM_RC after Escape: $(cat "$WORK/program.err")"
sway_stop

# Purged: none of its files, and dpkg knows nothing of it.
apt-get purge -y -o DPkg::Lock::Timeout=300 ollindra-wayland >"$WORK/apt.log" 2>&1 ||
  fail "apt-get purge: $(tail -20 "$WORK/apt.log")"
left=""
while read -r f; do
  [ -d "$f" ] && continue
  [ -e "$f" ] && left+=" $f"
done <<<"$files"
[ -z "$left" ] || fail "left after purge:$left"
[ ! -e /usr/share/doc/ollindra-wayland ] || fail "the package's documentation folder stays"
[ -z "$(dpkg -L ollindra-wayland 2>/dev/null)" ] || fail "dpkg -L still lists files"
! dpkg-query -W ollindra-wayland >/dev/null 2>&1 || fail "dpkg still knows the package"
echo "ok: purged, nothing left"
echo "PASS: wayland deb"
