#!/usr/bin/env bash
# The desktop shows beneath the snow: a red window on the first output and
# the desktop's own colour on the second are what most of each output shows
# while it snows, and all of it once the program has ended.
source "$(dirname "$0")/wayland_harness.sh" "$@"
RED=e02020
sway_start 2
"$PROBE" window "$RED" >"$WORK/window.out" 2>&1 &
WINDOW_PID=$!
on_exit 'stop_pid "$WINDOW_PID" 5'
window_shown() { grep -q shown "$WORK/window.out"; }
wait_until 10 "the red window" window_shown

program_start -fast 50 -seed 8
snow_over_red() { [ "$(unlike HEADLESS-1 "$RED")" -gt 3000 ]; }
wait_until 20 "snow over the red window" snow_over_red
wait_until 20 "snow over the desktop" snow_over HEADLESS-2 3000
for output in HEADLESS-1 HEADLESS-2; do
  shot "snow-$output" "$output"
  colour=$([ "$output" = HEADLESS-1 ] && echo "$RED" || echo "$DESKTOP")
  read -r w h n < <(probe count "$WORK/snow-$output.png" "$colour")
  # Between the flakes the window or the desktop, untouched.
  [ "$n" -gt 0 ] && [ $((n * 10)) -lt $((w * h * 4)) ] ||
    fail "$output: $n of $((w * h)) pixels unlike what lies beneath"
  echo "$output: $n of $((w * h)) pixels are snow, the rest shows #$colour beneath"
done

press Escape
program_expect_exit 20 0 "Escape"
[ "$(unlike HEADLESS-1 "$RED")" -eq 0 ] || fail "the red window is not whole after the exit"
clear_of_snow HEADLESS-2 || fail "snow left on the desktop"
echo "PASS"
