#!/usr/bin/env bash
# -window-id: snow inside a window the test made (its id in hex and in
# decimal); SIGINT ends the hack at once, by that signal, with the window
# clear again; the window going away ends it quietly; odd window sizes run.
# A window whose background is None (its client paints it) is wiped clean
# all the same. A window that does not exist: a clear error and exit 2.
source "$(dirname "$0")/hack_harness.sh" "$@"
xvfb_start 1024x768

"$PROBE" window 640x400 >"$WORK/window.id" &
window_pid=$!
on_exit "stop_pid $window_pid"
wait_until 10 "the test's window" test -s "$WORK/window.id"
win=$(cat "$WORK/window.id")

for id in "$win" "$((win))"; do
  hack_start -window-id "$id" -fast 50 -size 16 -seed 3
  wait_until 10 "snow in window $id" bright_over "$win" 1000
  probe snap "$win" "$WORK/snow.ppm"
  kill -INT "$HACK_PID"
  hack_expect_exit 2 130 "SIGINT"
  bright_none "$win" || fail "snow left in the window after SIGINT"
  echo "-window-id $id: snow, then SIGINT cleared it"
done
keep_shot snow "$WORK/snow.ppm"

# A window with no background: the server would never repaint what a strip
# leaves; the hack gives it one, so the upper half is clean half-way
# through a wipe, while the lower half still has snow.
"$PROBE" window 640x360+0+400 none >"$WORK/none.id" &
none_pid=$!
on_exit "stop_pid $none_pid"
wait_until 10 "a window with no background" test -s "$WORK/none.id"
none=$(cat "$WORK/none.id")
hack_start -window-id "$none" -fast 50 -size 20 -algorithm 0 -seed 3
wait_until 10 "snow in the window with no background" bright_over "$none" 2000
half=$(probe wipe-half "$none" "$WORK/half.ppm") || fail "wipe-half: $half"
keep_shot none-wipe-half "$WORK/half.ppm"
read -r top above below < <(sed -E 's/top=([0-9]+) above=([0-9]+) below=([0-9]+)/\1 \2 \3/' <<<"$half")
[ "$above" -eq 0 ] || fail "no background, half-way ($half): $above pixels above the strip are not wiped"
[ "$below" -gt 500 ] || fail "no background, half-way ($half): no snow left below the strip"
kill -TERM "$HACK_PID"
hack_expect_exit 5 143 "no background, SIGTERM"
bright_none "$none" || fail "snow left in the window with no background after SIGTERM"
echo "a window with no background: wiped clean ($half)"
kill "$none_pid"
wait "$none_pid" || true

# The window the test made goes away while the hack draws in it: the hack
# ends quietly with 0.
hack_start -window-id "$win" -fast 50 -seed 3
wait_until 10 "snow in the window" bright_over "$win" 100
kill "$window_pid"
wait "$window_pid" || true
hack_expect_exit 5 0 "the window went away"
echo "its window went away: ended with 0"

# Odd window sizes: the hack runs on them (through a few patterns and wipes
# at this speed) without a fault, and stops on SIGTERM.
odd_pid=""
on_exit 'stop_pid "$odd_pid"'
for size in 1x1 3x900 900x2; do
  "$PROBE" window "$size" >"$WORK/odd.id" &
  odd_pid=$!
  wait_until 10 "a $size window" test -s "$WORK/odd.id"
  hack_start -window-id "$(cat "$WORK/odd.id")" -fast 50 -size 20 -seed 3
  for _ in $(seq 30); do
    hack_running || break
    sleep 0.05
  done
  hack_running || fail "a $size window: the hack ended ($(cat "$WORK/hack.err"))"
  kill -TERM "$HACK_PID"
  hack_expect_exit 5 143 "a $size window, SIGTERM"
  stop_pid "$odd_pid"
  odd_pid=""
  : >"$WORK/odd.id"
done
echo "odd window sizes: ran and stopped cleanly"

hack_start -window-id 0x7ffff00
hack_wait_exit 10 || fail "a missing window: the hack runs on"
[ "$HACK_RC" = 2 ] || fail "a missing window: exit code $HACK_RC"
grep -q "there is no window 0x7ffff00 on display" "$WORK/hack.err" || fail "a missing window: $(cat "$WORK/hack.err")"
echo "a missing window: $(cat "$WORK/hack.err")"
echo "PASS"
