#!/usr/bin/env bash
# -root by hand over two monitors (an X server of the test's own: Xorg with
# the dummy video driver, started as root and ended by its pid; its monitors
# set with xrandr): each monitor has a field of its own, laid out from its
# own size, so snow covers each, none lies where no monitor is, and no flake
# straddles the seam. Then the second monitor moves below the first: the
# fields are laid out anew for the new monitors, the second one's snow comes
# at its new place, and none lies outside them.
source "$(dirname "$0")/hack_harness.sh" "$@"

xorg_start
# (A function, so that each look asks again.)
root_size_is() { [ "$(xdpyinfo | awk '/dimensions:/ {print $2}')" = "$1" ]; }
xrandr --addmode DUMMY1 1024x768
xrandr --output DUMMY0 --mode 1280x800 --pos 0x0 --primary --output DUMMY1 --mode 1024x768 --pos 1280x0
xrandr >/dev/null
wait_until 10 "the root at 2304x800" root_size_is 2304x800
probe root-background

# bright_in PICTURE WxH+X+Y: the bright pixels in that part of the picture.
bright_in() {
  convert "$1" -crop "$2" +repage -colorspace gray -threshold 50% -format '%[fx:int(mean*w*h)]' info:
}
# across PICTURE WxH+X+Y ROW|COLUMN: the rows (or columns) of that part of
# the picture that are bright all along: a flake's body across a seam. Two
# flakes that meet there end in faint rims.
across() {
  local size=${2%%+*} squeeze  # every row (column) to one pixel, its mean
  [ "$3" = ROW ] && squeeze="1x${size#*x}!" || squeeze="${size%x*}x1!"
  convert "$1" -crop "$2" +repage -colorspace gray -threshold 50% -filter box -resize "$squeeze" \
    -threshold 99% -format '%[fx:int(mean*w*h + 0.5)]' info:
}
snow_in() {
  probe snap root "$WORK/root.ppm" || return 1
  [ "$(bright_in "$WORK/root.ppm" "$1")" -gt "$2" ]
}

# The grid pattern: a flake at every tenth of its field's width, as wide.
hack_start -root -fast 50 -size 20 -algorithm 1 -seed 11
wait_until 15 "snow on the right quarter of both monitors" \
  snow_in 320x800+960+0 1000 && snow_in 256x768+2048+0 1000
probe snap root "$WORK/side.ppm"
keep_shot side-by-side "$WORK/side.ppm"
# Below the shorter second monitor lies no monitor.
outside=$(bright_in "$WORK/side.ppm" 1024x32+1280+768)
[ "$outside" -eq 0 ] || fail "side by side: $outside bright pixels where no monitor is"
# The seam: no row bright all across the 8 columns around it.
seam=$(across "$WORK/side.ppm" 8x768+1276+0 ROW)
[ "$seam" -eq 0 ] || fail "side by side: flakes across the seam in $seam rows"
echo "side by side: snow on both monitors, none across the seam, none outside"

# The second monitor moves below the first.
xrandr --output DUMMY1 --pos 0x800
wait_until 10 "the root at 1280x1568" root_size_is 1280x1568
wait_until 15 "snow at the second monitor's new place" snow_in 1024x192+0+1376 1000
probe snap root "$WORK/stacked.ppm"
keep_shot stacked "$WORK/stacked.ppm"
outside=$(bright_in "$WORK/stacked.ppm" 256x768+1024+800)
[ "$outside" -eq 0 ] || fail "stacked: $outside bright pixels where no monitor is"
seam=$(across "$WORK/stacked.ppm" 1024x8+0+796 COLUMN)
[ "$seam" -eq 0 ] || fail "stacked: flakes across the seam in $seam columns"
echo "stacked: laid out anew, snow on the second monitor's new place, none across the seam, none outside"

kill -TERM "$HACK_PID"
hack_expect_exit 5 143 "SIGTERM"
echo "PASS"
