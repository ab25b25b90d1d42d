#!/usr/bin/env bash
# Outputs change while it snows, on a sway whose outputs are windows of
# another (headless outputs cannot be taken away): an output added gets
# snow of its own, one taken away is let go while the others change their
# modes (the outer sway tiles them anew) and are laid out anew, a new scale
# lays its output out anew, and with every output gone the program sleeps,
# drawing nothing, until one comes back. Escape still ends it with exit 0.
# The snow is scattered: each layout reaches every corner of its output
# within seconds, where a masked pattern grows from the middle and may take
# half a minute on a slow build to reach the edges the checks look at.
source "$(dirname "$0")/wayland_harness.sh" "$@"
nested_sway_start 2
program_start -fast 50 -seed 11 -algorithm scatter
for output in WL-1 WL-2; do wait_until 20 "snow on $output" snow_over "$output" 2000; done

# size OUTPUT: its size in its own pixels, as a screenshot has it.
size() { shot size "$1"; probe count "$WORK/size.png" "$DESKTOP" | cut -d' ' -f1,2; }
# laid_out OUTPUT: snow in its right and bottom quarters, as a layout for
# its size, not an older smaller one, puts it; and no wipe strip across it
# (whose band alone would fill both quarters).
laid_out() {
  local w h
  shot laid "$1"
  [ "$(probe rows "$WORK/laid.png" "$DESKTOP")" -eq 0 ] || return 1
  read -r w h _ < <(probe count "$WORK/laid.png" "$DESKTOP")
  [ "$(probe region "$WORK/laid.png" "$DESKTOP" $((w * 3 / 4)) 0 $((w / 4)) "$h")" -gt 0 ] &&
    [ "$(probe region "$WORK/laid.png" "$DESKTOP" 0 $((h * 3 / 4)) "$w" $((h / 4)))" -gt 0 ]
}
narrow=$(size WL-1)

swaymsg create_output >/dev/null
third_output() { output_names | grep -qx WL-3; }
wait_until 10 "a third output" third_output
wait_until 30 "snow on the added output" laid_out WL-3
echo "added: WL-3 ($(size WL-3)) snows"

sway_unplug WL-2
gone() { ! output_names | grep -qx WL-2; }
wait_until 10 "WL-2 gone" gone
sleep 1
program_running || fail "the program ended when an output went away"
for output in WL-1 WL-3; do wait_until 30 "snow laid out anew on $output ($(size "$output"))" laid_out "$output"; done
echo "removed: WL-2 gone; WL-1 $(size WL-1), WL-3 $(size WL-3), both laid out anew"

sway_output WL-3 scale 2
wait_until 30 "snow on WL-3 at scale 2" laid_out WL-3
echo "a new scale: WL-3 laid out anew"

# No output at all, then one back.
sway_unplug WL-1
sway_unplug WL-3
none_left() { [ -z "$(output_names)" ]; }
wait_until 10 "every output gone" none_left
sleep 1.5
program_running || fail "the program ended with no output left"
before=$(wakeups "$PROGRAM_PID")
sleep 2
woke=$(( $(wakeups "$PROGRAM_PID") - before ))
[ "$woke" -le 5 ] || fail "with no output it woke $woke times in 2 s"
swaymsg create_output >/dev/null
back() { [ -n "$(output_names)" ]; }
wait_until 10 "an output back" back
output=$(output_names | head -1)
# part_strip OUTPUT: in a screenshot, a plain strip at the top left that
# stops short of three quarters of the width: one made while no output was
# left, for the last one's size (WL-1's 800 of the 1600 that comes back),
# which no output that comes back may show. (The nested sway may announce
# the new output at its first size, 1280 wide, before the outer one tiles
# it: that display change begins a wipe of its own, which then goes down
# beside the one the output's full size begins, as a wipe begun before a
# display change does. It reaches past three quarters.)
part_strip() {
  local w y
  shot part "$1"
  read -r w _ < <(probe count "$WORK/part.png" "$DESKTOP")
  for ((y = 0; y < 120; y += 2)); do
    [ "$(probe region "$WORK/part.png" f0f0f0 0 "$y" 8 2 0)" -eq 0 ] &&
      [ "$(probe region "$WORK/part.png" f0f0f0 $((w * 3 / 4)) "$y" 8 2 0)" -gt 0 ] && return 0
  done
  return 1
}
# Until its snow is laid out, every look at the top.
fresh() { ! part_strip "$output" || fail "a strip made with no output left shows on $output"; laid_out "$output"; }
wait_until 30 "snow on $output" fresh
echo "no output: woke $woke times in 2 s; snow again on $output when it came, no older strip over it"

press Escape
program_expect_exit 30 0 "Escape after the changes"
clear_of_snow "$output" || fail "snow left after the exit"
echo "PASS"
