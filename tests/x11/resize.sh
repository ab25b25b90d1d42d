#!/usr/bin/env bash
# A window that changes size has its field laid out anew for the new size.
# The grid pattern places flakes at every tenth of the width (-size 20: ten
# columns) whatever the field's size, but draws them as wide as one tenth of
# the width at its last layout: a 300x200 window grown to 900x600 shows
# flakes 90 pixels wide, reaching the right half of each 90-pixel column,
# where the 30-pixel flakes of a layout made for 300x200 never come. Both
# for a window given by -window-id and for the hack's own (shrunk from
# 800x600 to 300x200 first, then grown; the check tells a layout for
# 300x200 from one for 900x600, not from the first one, for 800x600). Odd
# sizes in quick succession are laid out without a fault.
source "$(dirname "$0")/hack_harness.sh" "$@"
xvfb_start 1024x768

window_size() { xwininfo -id "$1" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }
# (A function, so that each look asks again.)
window_size_is() { [ "$(window_size "$1")" = "$2" ]; }

# right_halves WINDOW MIN: more than MIN bright pixels in the right halves
# of the 90-pixel columns (x mod 90 in 45..79), below the first 240 rows
# (where the snow of a 300x200 window, a flake high more, may still lie).
right_halves() {
  probe snap "$1" "$WORK/big.ppm" || return 1
  local n
  n=$(convert "$WORK/big.ppm" -crop 900x360+0+240 +repage -colorspace gray -threshold 50% -crop 90x360 +repage \
    -crop 35x360+45+0 +repage -format '%[fx:int(mean*w*h)]\n' info: | awk '{n += $1} END {print n + 0}')
  [ "$n" -gt "$2" ]
}

# grow WINDOW WHAT: from 300x200 to 900x600: flakes 90 pixels wide.
grow() {
  wait_until 10 "$2: snow at 300x200" bright_over "$1" 300
  probe snap "$1" "$WORK/small.ppm"
  keep_shot "$2-300x200" "$WORK/small.ppm"
  xdotool windowsize "$1" 900 600
  wait_until 10 "$2: the window at 900x600" window_size_is "$1" 900x600
  wait_until 10 "$2: flakes 90 pixels wide at 900x600" right_halves "$1" 500
  keep_shot "$2-900x600" "$WORK/big.ppm"
  echo "$2: 300x200 grown to 900x600, flakes laid out for it"
}

"$PROBE" window 300x200 >"$WORK/window.id" &
window_pid=$!
on_exit "stop_pid $window_pid"
wait_until 10 "the test's window" test -s "$WORK/window.id"
win=$(cat "$WORK/window.id")
hack_start -window-id "$win" -fast 50 -size 20 -algorithm 1 -seed 5
grow "$win" window-id
# Sizes in quick succession, odd ones among them: each laid out without a
# fault, the last one too.
for size in "1 1" "3 900" "900 2" "640 1" "2 2" "500 300"; do
  xdotool windowsize "$win" $size
done
wait_until 10 "the window at 500x300" window_size_is "$win" 500x300
wait_until 10 "snow at 500x300" bright_over "$win" 300
kill -TERM "$HACK_PID"
hack_expect_exit 5 143 "-window-id, SIGTERM"

hack_start -window -fast 50 -size 20 -algorithm 1 -seed 5
wait_until 10 "the hack's window" own_window >/dev/null
own=$(own_window)
wait_until 10 "snow in the hack's window" bright_over "$own" 1000
xdotool windowsize "$own" 300 200
wait_until 10 "the hack's window at 300x200" window_size_is "$own" 300x200
grow "$own" window
kill -TERM "$HACK_PID"
hack_expect_exit 5 143 "-window, SIGTERM"
echo "PASS"
