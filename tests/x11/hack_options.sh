#!/usr/bin/env bash
# The options every hack takes, on a real X server: -geometry sizes and
# places the own window; -pair opens two windows side by side, two savers
# that both snow and that a stop signal ends together; -fps keeps a black
# box with white text in the lower left corner, drawn anew over the snow;
# -display names the server when DISPLAY does not.
source "$(dirname "$0")/hack_harness.sh" "$@"
xvfb_start 1024x768

# geometry WINDOW: "X Y W H" of the window on the root.
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
                           /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}'
}
windows() { xdotool search --name '^Ollindra$' 2>/dev/null | sort; }
window_count() { [ "$(windows | wc -l)" -eq "$1" ]; }

# -geometry, and -display in place of DISPLAY.
display=$DISPLAY
env -u DISPLAY "$HACK" -display "$display" -geometry 320x240-10+20 -fast 50 -seed 3 \
  </dev/null >"$WORK/hack.out" 2>"$WORK/hack.err" &
HACK_PID=$!
wait_until 10 "the window" window_count 1
win=$(own_window)
read -r x y w h < <(geometry "$win")
[ "$x $y $w $h" = "694 20 320 240" ] || fail "-geometry 320x240-10+20 gave $x $y $w $h"
wait_until 10 "snow in the -geometry window" bright_over "$win" 500
kill -TERM "$HACK_PID"
hack_wait_exit 10 || fail "SIGTERM did not end the hack"
echo "-geometry 320x240-10+20 on 1024x768: at $x,$y, $w x $h; -display $display"

# -pair: two windows side by side, both snowing, different snow; SIGTERM
# to the program ends both.
hack_start -pair -geometry 400x300+0+0 -fast 50 -size 14 -seed 5
wait_until 10 "two windows" window_count 2
mapfile -t pair < <(windows)
read -r x1 y1 w1 h1 < <(geometry "${pair[0]}")
read -r x2 y2 w2 h2 < <(geometry "${pair[1]}")
[ "$(printf '%s\n' "$x1 $y1 $w1 $h1" "$x2 $y2 $w2 $h2" | sort -n)" = "$(printf '%s\n' "0 0 400 300" "400 0 400 300")" ] ||
  fail "-pair: $x1,$y1 ${w1}x$h1 and $x2,$y2 ${w2}x$h2"
for win in "${pair[@]}"; do wait_until 10 "snow in window $win of the pair" bright_over "$win" 2000; done
probe snap "${pair[0]}" "$WORK/pair0.ppm"
probe snap "${pair[1]}" "$WORK/pair1.ppm"
cmp -s "$WORK/pair0.ppm" "$WORK/pair1.ppm" && fail "-pair: both windows show the same snow"
keep_shot pair-left "$WORK/pair0.ppm"
keep_shot pair-right "$WORK/pair1.ppm"
kill -TERM "$HACK_PID"
hack_wait_exit 10 || fail "SIGTERM did not end the pair"
wait_until 10 "both windows gone" window_count 0
echo "-pair: two windows side by side, both snowing, ended together"

# -fps: after a second the corner shows white text on black; snow keeps
# falling on it (fast, large flakes all over) yet the box stays black and
# white only, as it is drawn anew after every step.
hack_start -fps -fast 50 -size 20 -algorithm grid -color neon -seed 9
wait_until 10 "the window" own_window >/dev/null
win=$(own_window)
wait_until 10 "snow in the window" bright_over "$win" 2000
# box_clean: the box's pixels (the corner 60 x 14 of the window) are black
# or white, and white enough for a rate: "FPS: -", shown until the first
# second is over, has 66 white pixels in the "fixed" font, a rate of two
# digits or more over 100.
box_clean() {
  probe snap "$win" "$WORK/fps.ppm"
  read -r other white < <(convert "$WORK/fps.ppm" -gravity southwest -crop 60x14+0+0 +repage txt:- |
    awk 'NR > 1 { c = $3; if (c ~ /#000000/) next; if (c ~ /#FFFFFF/) { w++; next } o++ }
         END { print o + 0, w + 0 }')
  [ "$other" -eq 0 ] && [ "$white" -gt 90 ]
}
wait_until 10 "a clean read-out with a rate" box_clean
keep_shot fps "$WORK/fps.ppm"
echo "-fps: the read-out's box holds only black and white ($white white pixels) over the snow"
echo "PASS"
