#!/usr/bin/env bash
# -root by hand: snow on the root window, as one field over the whole of it;
# a completed pattern's wipe brings back the root's background pixmap band
# by band; SIGTERM in the middle of a wipe ends the hack at once, by that
# signal, with the snow cleared off the root. Another client's window over
# the middle of the root keeps every pixel of its own throughout: neither
# the snow nor the wipe ever draws over it.
source "$(dirname "$0")/hack_harness.sh" "$@"
xvfb_start 1024x768
probe root-background

CLIENT_AT=400x300+300+250
"$PROBE" window "$CLIENT_AT" >"$WORK/client.id" &
client_pid=$!
on_exit "stop_pid $client_pid"
wait_until 10 "the client's window" test -s "$WORK/client.id"
client=$(cat "$WORK/client.id")
probe snap "$client" "$WORK/client.ppm"
# client_untouched PICTURE WHEN: the client's part of a picture of the root
# is as the client drew it.
client_untouched() {
  convert "$1" -crop "$CLIENT_AT" +repage "$WORK/client-now.ppm"
  local differ
  differ=$(compare -metric AE "$WORK/client.ppm" "$WORK/client-now.ppm" null: 2>&1) || true
  [ "$differ" = 0 ] || fail "$2: $differ pixels of the client's window changed"
}

# Largest flakes, fastest: a pattern of 10 x 8 cells fills in under two
# seconds, then a wipe starts by itself.
hack_start -root -fast 50 -size 20 -algorithm 0 -seed 11
wait_until 10 "snow on the root" bright_over root 2000
# The field spans the root: flakes in its right-hand and bottom quarters too.
probe snap root "$WORK/snow.ppm"
keep_shot snow "$WORK/snow.ppm"
convert "$WORK/snow.ppm" -crop 256x768+768+0 "$WORK/right.ppm"
convert "$WORK/snow.ppm" -crop 1024x192+0+576 "$WORK/bottom.ppm"
for part in right bottom; do
  n=$(convert "$WORK/$part.ppm" -colorspace gray -threshold 50% -format '%[fx:int(mean*w*h)]' info:)
  [ "$n" -gt 0 ] || fail "no snow in the $part quarter of the root"
done
client_untouched "$WORK/snow.ppm" "snowing"

half=$(probe wipe-half root "$WORK/half.ppm") || fail "wipe-half: $half"
keep_shot wipe-half "$WORK/half.ppm"
read -r top above below < <(sed -E 's/top=([0-9]+) above=([0-9]+) below=([0-9]+)/\1 \2 \3/' <<<"$half")
[ "$above" -eq 0 ] || fail "half-way ($half): $above pixels above the strip are not the root's background"
[ "$below" -gt 500 ] || fail "half-way ($half): no snow left below the strip"
client_untouched "$WORK/half.ppm" "half-way through the wipe"
echo "wipe half-way: $half; the client's window untouched"

kill -TERM "$HACK_PID"
hack_expect_exit 2 143 "SIGTERM during the wipe"
bright_none root || fail "snow left on the root after SIGTERM: $(probe bright root) bright pixels"
[ "$(probe strip root)" = none ] || fail "a strip is left on the root"
probe snap root "$WORK/after.ppm"
keep_shot after-sigterm "$WORK/after.ppm"
client_untouched "$WORK/after.ppm" "after SIGTERM"
echo "PASS"
