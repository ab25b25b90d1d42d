#!/usr/bin/env bash
# The picture under the snow when the daemon runs the hack: with "Grab
# Desktop Images" on, the desktop as it was when the screen blanked (here the
# root's background pixmap) is on the screen with flakes over it, and the
# wipe sweeps back to it; with "Choose Random Image" on, a picture from the
# user's folder is under the snow; with no image allowed, the snow falls on
# black.
# The daemon launches no hack as root, so as root it runs as a user of its
# own (made when missing), as in daemon.sh.
source "$(dirname "$0")/hack_harness.sh" "$@"
source "$(dirname "$0")/../shell/test_user.sh"
source "$(dirname "$0")/../shell/xscreensaver.sh"

test_user_setup
HACK=$(test_user_program "$HACK")
HACK_PATTERN="^$HACK --?root"

# activate GRAB FOLDER: the daemon with grabDesktopImages GRAB and
# chooseRandomImages on when FOLDER is given, blanked, running the hack; a
# pattern of 10 x 8 cells fills in under two seconds, then a wipe
# starts by itself.
activate() {
  xscreensaver_config --program "$HACK -root -fast 50 -size 20 -algorithm 0 -seed 11" \
    "grabDesktopImages: $1" "grabVideoFrames: False" \
    "chooseRandomImages: $([ -n "${2:-}" ] && echo True || echo False)" "imageDirectory: ${2:-}"
  xscreensaver_start
  xscreensaver_activate
}

# differing A B: how many pixels of two pictures of one size differ.
differing() { compare -metric AE "$1" "$2" null: 2>&1 || true; }
# pixels_of FILE COLOUR: how many of its pixels are that colour.
pixels_of() { convert "$1" -fill black +opaque "$2" -fill white -opaque "$2" -format '%[fx:int(mean*w*h)]' info:; }

xvfb_start 1024x768
probe root-background
probe snap root "$WORK/desktop.ppm"
keep_shot desktop "$WORK/desktop.ppm"
total=$((1024 * 768))

# --- Grab Desktop Images on: snow over the desktop ---------------------------
activate True
wait_until 20 "snow on the screen" bright_over root 2000
probe snap root "$WORK/snow.ppm"
keep_shot grabbed-snow "$WORK/snow.ppm"
changed=$(differing "$WORK/desktop.ppm" "$WORK/snow.ppm")
flakes=$(probe bright root)
[ "$changed" -lt $((total / 2)) ] ||
  fail "the screen is not the desktop under the snow: $changed of $total pixels differ from it"
echo "grabbed: $changed of $total pixels differ from the desktop, $flakes bright ones (flakes)"

# The wipe half-way: above the strip, the desktop again, row for row. The
# strip is a child of the daemon's window, which its log names.
saver_window=$(grep -o 'forked .* on window 0x[0-9a-f]*' "$XSCREENSAVER_LOG" | grep -o '0x[0-9a-f]*$' | head -1)
[ -n "$saver_window" ] || fail "the daemon's log names no window: $(grep -i forked "$XSCREENSAVER_LOG")"
half=$(probe wipe-half "$saver_window" "$WORK/half.ppm") || fail "wipe-half: $half"
keep_shot grabbed-wipe-half "$WORK/half.ppm"
top=$(sed -E 's/top=([0-9]+).*/\1/' <<<"$half")
[ "$top" -gt 10 ] || fail "the strip is too near the top to judge: $half"
convert "$WORK/half.ppm" -crop "1024x${top}+0+0" +repage "$WORK/half-above.ppm"
convert "$WORK/desktop.ppm" -crop "1024x${top}+0+0" +repage "$WORK/desktop-above.ppm"
left=$(differing "$WORK/desktop-above.ppm" "$WORK/half-above.ppm")
[ "$left" -eq 0 ] || fail "the wipe ($half) leaves $left pixels above the strip unlike the desktop"
echo "grabbed, wipe half-way ($half): the desktop above the strip"
hack_said_nothing
xscreensaver_stop
wait_until 10 "the hack to end with the daemon" hack_gone

# --- An image from the user's folder: a gold panel on green -----------------
mkdir -p "$TEST_HOME/pictures"
convert -size 400x300 xc:'#206040' -fill '#c0a020' -draw 'rectangle 50,50 349,249' "$TEST_HOME/pictures/panel.png"
activate False "$TEST_HOME/pictures"
wait_until 20 "snow on the screen" bright_over root 2000
probe snap root "$WORK/folder.ppm"
keep_shot folder-snow "$WORK/folder.ppm"
gold=$(pixels_of "$WORK/folder.ppm" '#c0a020')
green=$(pixels_of "$WORK/folder.ppm" '#206040')
[ "$gold" -gt $((total / 5)) ] && [ "$green" -gt $((total / 10)) ] ||
  fail "the folder's picture is not under the snow: $gold gold and $green green pixels of $total"
echo "image folder: $gold gold and $green green pixels of $total under the snow"
hack_said_nothing
xscreensaver_stop
wait_until 10 "the hack to end with the daemon" hack_gone

# --- No image allowed: snow on black -----------------------------------------
activate False
wait_until 20 "snow on the screen" bright_over root 2000
probe snap root "$WORK/black.ppm"
keep_shot black-snow "$WORK/black.ppm"
convert -size 1024x768 xc:black "$WORK/allblack.ppm"
unlike=$(differing "$WORK/allblack.ppm" "$WORK/black.ppm")
[ "$unlike" -lt $((total / 2)) ] || fail "not black under the snow: $unlike of $total pixels are not black"
echo "no image: $unlike of $total pixels not black (flakes)"
hack_said_nothing
xscreensaver_stop
echo "PASS"
