#!/usr/bin/env bash
# Nothing drawn while no one can see the desktop. The running saver is told,
# as the system tells it, that the console's displays went off (the power
# setting notice, its data written into the saver's own memory, where the
# system hands it over) and that the session left the console: then nothing
# changes on the screen and the process costs next to nothing; when they
# come back the snow goes on from where it stood (what was drawn stays, more
# is added: no wipe, no fresh start). Dimmed displays are still seen.
source "$(dirname "$0")/scr_harness.sh" "$@"

hz=$(getconf CLK_TCK)
# The process's CPU time so far (user + system, every thread), in ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# cost PID SECONDS: the process's CPU over the next SECONDS, in hundredths
# of one core's per cent (an integer: 150 is 1.5 %).
cost() {
  local t0 c0 c1 t1
  t0=$(date +%s%N) c0=$(cpu_ticks "$1")
  sleep "$2"
  c1=$(cpu_ticks "$1") t1=$(date +%s%N)
  echo $(((c1 - c0) * 100 * 100 * 1000000000 / hz / (t1 - t0)))
}
percent() { printf '%d.%02d %%' $(($1 / 100)) $(($1 % 100)); }

# same A B: the two pictures are the same, pixel for pixel.
same() { [ "$({ compare -metric AE "$1" "$2" null: 2>&1 || true; } | awk '{ print int($1) }')" -eq 0 ]; }

# grows_from PICTURE SECONDS: within SECONDS a screenshot shows more snow
# than PICTURE and keeps every snow pixel of it (a few flakes drawn over
# one another may change a pixel's shade, never put the desktop back).
grows_from() {
  local before=$1 deadline=$((SECONDS + $2)) had now file lost
  had=$(pixels_unlike "$before" "$DESKTOP")
  while :; do
    file=$(shot grown)
    now=$(pixels_unlike "$file" "$DESKTOP")
    if [ "$now" -gt "$had" ]; then
      # Desktop-coloured now where there was snow before: wiped.
      convert "$before" -fill white +opaque "$DESKTOP" -fill black -opaque "$DESKTOP" "$WORK/was-snow.png"
      convert "$file" -fill black +opaque "$DESKTOP" -fill white -opaque "$DESKTOP" "$WORK/is-desktop.png"
      lost=$(convert "$WORK/was-snow.png" "$WORK/is-desktop.png" -compose multiply -composite \
        -format '%[fx:int(mean*w*h+0.5)]' info:)
      [ "$lost" -eq 0 ] || fail "$3: $lost snow pixels gone: the snow did not go on where it was"
      return 0
    fi
    [ $SECONDS -lt $deadline ] || fail "$3: no more snow within $2 s"
    sleep 0.2
  done
}

# unchanged_for SECONDS WHAT: the screen stays as it is for SECONDS.
unchanged_for() {
  local first second
  sleep 0.5  # a tick already under way when the notice came
  first=$(shot still-a)
  sleep "$1"
  second=$(shot still-b)
  same "$first" "$second" || fail "$2: the screen changed while no one could see it"
  cp "$second" "$WORK/still.png"
}

# A pattern of 20 columns at 42 ms a tick: one takes about 50 s of snow,
# more than this test lets it have, so no wipe comes between.
reg_quiet_defaults Size=10 Fast=30
saver_start /s
probe wait-window OllindraSaver 20000 >/dev/null || fail "no saver window"
saver=$(pgrep -P "$SAVER_PID" | head -1)
[ -n "$saver" ] || fail "no saver process under $SAVER_PID"
learn_desktop
wait_for_snow 2000 20 >/dev/null || fail "no snow"

on=$(cost "$saver" 5)

# The displays off: the notice is taken, and then nothing moves.
said=$(probe display off) || fail "the display notice was not delivered: $said"
unchanged_for 0 "displays off"
off=$(cost "$saver" 10)
same "$WORK/still.png" "$(shot off-end)" || fail "displays off: the screen changed while no one could see it"
echo "CPU of the saver's process: $(percent "$on") of one core while snowing, $(percent "$off") over 10 s with the displays off"
[ "$off" -le 100 ] || fail "displays off: the saver still costs $(percent "$off") of a core"

probe display on >/dev/null || fail "the display-on notice was not delivered"
grows_from "$WORK/still.png" 10 "displays on again"
echo "ok: displays off: nothing drawn, $(percent "$off") CPU; on again: the snow goes on"

# Dimmed is still seen.
probe display dimmed >/dev/null || fail "the dimmed notice was not delivered"
grows_from "$(shot dimmed)" 10 "displays dimmed"
probe display on >/dev/null
echo "ok: displays dimmed: the snow goes on"

# The session: to another console and back (WTS_CONSOLE_DISCONNECT, then
# WTS_CONSOLE_CONNECT).
probe session 2 || fail "no session notice"
unchanged_for 3 "session away"
probe session 1 || fail "no session notice"
grows_from "$WORK/still.png" 10 "session back"
echo "ok: session away: nothing drawn; back: the snow goes on"

probe key Escape
saver_expect_exit 20 "Escape after all that"
echo "PASS: nothing drawn while no one can see the desktop"
