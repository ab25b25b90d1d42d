#!/usr/bin/env bash
# --outputs keeps the snow to the outputs it names: the others get no
# surface and stay clear; one named that comes later gets snow then; a
# list that names no output there is refused (exit 2) with the outputs
# there are.
source "$(dirname "$0")/wayland_harness.sh" "$@"
sway_start 2

program_start --outputs HEADLESS-3,HEADLESS-2 -fast 50 -seed 3
wait_until 20 "snow on HEADLESS-2" snow_over HEADLESS-2 3000
sleep 1
clear_of_snow HEADLESS-1 || fail "snow on HEADLESS-1, which --outputs does not name"
echo "--outputs HEADLESS-3,HEADLESS-2: snow on HEADLESS-2 alone"

swaymsg create_output >/dev/null
swaymsg create_output >/dev/null
outputs_made() { [ "$(output_names | wc -l)" -ge 4 ]; }
wait_until 10 "two more outputs" outputs_made
output_names | grep -qx HEADLESS-3 || fail "sway did not name an output HEADLESS-3: $(output_names | tr '\n' ' ')"
wait_until 20 "snow on HEADLESS-3, named and come later" snow_over HEADLESS-3 3000
for output in HEADLESS-1 HEADLESS-4; do clear_of_snow "$output" || fail "snow on $output"; done
wait_until 20 "snow on HEADLESS-2 again" snow_over HEADLESS-2 1000
press Escape
program_expect_exit 20 0 "Escape"
for output in HEADLESS-2 HEADLESS-3; do clear_of_snow "$output" || fail "$output: snow left after the exit"; done
echo "an output named but not there at the start gets snow when it comes"

program_start --outputs DP-7,HDMI-A-2
program_wait_exit 10 || fail "a list of absent outputs: the program still runs"
[ "$PROGRAM_RC" = 2 ] || fail "a list of absent outputs: exit code $PROGRAM_RC, not 2"
grep -q "no output named DP-7, HDMI-A-2 (the outputs here: .*HEADLESS-1" "$WORK/program.err" ||
  fail "a list of absent outputs: it said $(cat "$WORK/program.err")"
echo "--outputs DP-7,HDMI-A-2: $(cat "$WORK/program.err")"
echo "PASS"
