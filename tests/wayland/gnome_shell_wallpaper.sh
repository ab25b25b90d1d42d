#!/usr/bin/env bash
# ollindra-wayland on GNOME Shell (gnome-shell --headless), where the shell
# shows black beneath a full-screen window: the snow falls on the user's
# wallpaper, read from the user's own background settings, and the exit
# wipe uncovers the wallpaper band by band, not black.
# The program reads settings of its own (its XDG_CONFIG_HOME), unlike the
# shell's desktop colour, so what shows is the program's doing: the dark
# style's picture (color-scheme 'prefer-dark'; the light one names a file
# that is not there), a 320x200 PNG of two halves, centred on the 1280x800
# monitor over the primary colour. Then Debian's default kind of
# background: a slideshow naming an SVG (two halves again, 2:1), which
# GNOME's own converter turns into a picture of the screen's size, scaled to
# fit: full width, bands of the colour above and below.
#   usage: bash gnome_shell_wallpaper.sh OLLINDRA_WAYLAND PROBE GNOME_HELPER
source "$(dirname "$0")/gnome_shell_harness.sh" "$@"
LEFT=30a050
RIGHT=e0c020
COLOUR=602080
mkdir -p "$WORK/snow-config/glib-2.0/settings"
probe picture "$WORK/my wall.png" 320 200 $LEFT $RIGHT || fail "no picture written"
cat >"$WORK/snow-config/glib-2.0/settings/keyfile" <<SETTINGS
[org/gnome/desktop/interface]
color-scheme='prefer-dark'

[org/gnome/desktop/background]
picture-uri='file:///nowhere/light.png'
picture-uri-dark='file://${WORK// /%20}/my%20wall.png'
picture-options='centered'
primary-color='#$COLOUR'
SETTINGS
gnome_shell_start

# wallpaper_shown SHOT "LEFT-HALF" "RIGHT-HALF" LEAST "COLOUR" LEAST: more
# than LEAST pixels of each rectangle ("X Y W H") show the picture's halves
# ($LEFT, $RIGHT) and the colour; no black. Snow covers some of them, so
# most of each part, not all, shows its colour.
wallpaper_shown() {
  local n
  n=$(like "$1" $LEFT $2)
  [ "$n" -gt "$4" ] || { echo "$1: $n pixels of the picture's left half" >&2; return 1; }
  n=$(like "$1" $RIGHT $3)
  [ "$n" -gt "$4" ] || { echo "$1: $n pixels of the picture's right half" >&2; return 1; }
  n=$(like "$1" $COLOUR $5)
  [ "$n" -gt "$6" ] || { echo "$1: $n pixels of the colour" >&2; return 1; }
  n=$(like "$1" 000000)
  [ "$n" -lt 2000 ] || { echo "$1: $n black pixels" >&2; return 1; }
}

# ended_quietly: after Escape the program ends, and it has said nothing.
ended_quietly() {
  program_wait_exit 60 || fail "Escape: the program did not end within 60 s"
  [ "$PROGRAM_RC" = 0 ] || fail "Escape: exit code $PROGRAM_RC"
  ! grep -q '^ollindra-wayland:' "$WORK/program.err" || fail "the program said: $(grep '^ollindra-wayland:' "$WORK/program.err")"
}

XDG_CONFIG_HOME="$WORK/snow-config" XDG_CURRENT_DESKTOP=GNOME WAYLAND_DEBUG=client \
  program_start -fast 50 -algorithm scatter -size 10 -seed 6
# The picture at (480, 300) to (800, 500), the colour all round.
snow_on_wallpaper() {
  gshot snow && wallpaper_shown snow "490 310 140 180" "650 310 140 180" 15000 "0 100 400 180" 40000 2>"$WORK/why"
}
WAIT_WHY=$WORK/why wait_until 30 "the snow on the wallpaper" snow_on_wallpaper
[ "$(like snow $WINDOW)" -eq 0 ] || fail "the user's window shows through the wallpaper"
grep -q 'set_opaque_region' "$WORK/program.err" || fail "the surface was never said opaque"
echo "snow: the picture centred, its halves in place, the colour round it, no black"

# Flakes down to the foot before the wipe starts.
snow_at_foot() { gshot foot && [ "$(like foot $COLOUR 0 600 1280 200)" -lt $((1280 * 200 - 2000)) ]; }
wait_until 30 "snow at the foot" snow_at_foot
"$HELPER" key ff1b
# Caught on its way (800 rows at 10 rows each 30 ms: some 2.4 s): a band
# near the top (below where the shell's notices show over everything) wiped back to the colour alone, snow still at the foot, and nothing
# black anywhere. Once the window is gone the shell's own desktop colour
# shows instead, so a shot that passes was taken during the wipe.
halfway() {
  [ "$(like wipe $COLOUR 0 100 1280 150)" -eq $((1280 * 150)) ] &&
    [ "$(like wipe $COLOUR 0 650 1280 150)" -lt $((1280 * 150)) ]
}
caught=""
for _ in $(seq 40); do
  gshot wipe || break
  if halfway; then
    caught=1
    break
  fi
  program_running || break
done
[ -n "$caught" ] || fail "the wipe was not caught halfway down"
black=$(like wipe 000000)
[ "$black" -lt 2000 ] || fail "wipe: $black black pixels"
echo "wipe: the band it left shows the wallpaper's colour, not black"
ended_quietly

command -v gdk-pixbuf-thumbnailer >/dev/null || fail "gdk-pixbuf-thumbnailer is not installed (Debian: libgdk-pixbuf2.0-bin)"
LEFT=c03030
RIGHT=3060d0
COLOUR=20a0a0
cat >"$WORK/wall.svg" <<SVG
<svg xmlns="http://www.w3.org/2000/svg" width="640" height="320">
  <rect x="0" y="0" width="320" height="320" fill="#$LEFT"/>
  <rect x="320" y="0" width="320" height="320" fill="#$RIGHT"/>
</svg>
SVG
cat >"$WORK/show.xml" <<SHOW
<background>
  <static><duration>3600</duration><file>$WORK/wall.svg</file></static>
</background>
SHOW
cat >"$WORK/snow-config/glib-2.0/settings/keyfile" <<SETTINGS
[org/gnome/desktop/interface]
color-scheme='prefer-dark'

[org/gnome/desktop/background]
picture-uri-dark='file://${WORK// /%20}/show.xml'
picture-options='scaled'
primary-color='#$COLOUR'
SETTINGS
# Slower snow than above: the picture comes after the converter, later
# still on a slow (sanitizer) build, and the colour must still show
# between the flakes then.
XDG_CONFIG_HOME="$WORK/snow-config" XDG_CURRENT_DESKTOP=GNOME program_start -fast 40 -algorithm scatter -size 10 -seed 6
# 1280x640 from y 80 to 720, the halves meeting at x 640; the colour below
# (above, the shell's notices may show over everything).
snow_on_svg() {
  gshot svg && wallpaper_shown svg "100 200 440 300" "740 200 440 300" 80000 "0 730 1280 60" 40000 2>"$WORK/why"
}
WAIT_WHY=$WORK/why wait_until 30 "the snow on the SVG" snow_on_svg
echo "svg: the slideshow's SVG converted, fitted, its halves in place, the colour below it"
"$HELPER" key ff1b
ended_quietly
left=$(ls "$XDG_RUNTIME_DIR" | grep -c '^ollindra-picture' || true)
[ "$left" = 0 ] || fail "the converted picture was left in $XDG_RUNTIME_DIR"
echo "PASS"
