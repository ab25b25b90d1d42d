#!/usr/bin/env bash
# The road of compositors without the layer shell, taken on purpose
# (OLLINDRA_WAYLAND_SHELL=xdg): a full-screen window on each output, the
# snow on both, keys and the exit as on the layer shell.
source "$(dirname "$0")/wayland_harness.sh" "$@"
sway_start 2
OLLINDRA_WAYLAND_SHELL=xdg program_start -fast 50 -seed 9
# sway shows nothing behind a full-screen window: the snow lies on black.
for output in HEADLESS-1 HEADLESS-2; do
  snow_on_black() { [ "$(unlike "$1" 000000)" -gt 2000 ]; }
  wait_until 20 "snow on $output" snow_on_black "$output"
  shot "snow-$output" "$output"
done
[ "$(swaymsg -t get_tree | grep -c '"app_id": "ollindra"')" -eq 2 ] || fail "not two windows of ours"
press Escape
program_expect_exit 20 0 "Escape"
for output in HEADLESS-1 HEADLESS-2; do clear_of_snow "$output" || fail "$output: our window left after the exit"; done
echo "PASS"
