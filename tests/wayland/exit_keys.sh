#!/usr/bin/env bash
# Escape wipes every output down to the desktop, band by band, and then the
# program exits 0; a second Escape while that wipe runs ends it at once, with
# no snow left; -any-key takes any key, and without it other keys do nothing.
source "$(dirname "$0")/lib.sh" "$@"
sway_start 2
# A grid that fills the outputs, so a wipe in progress shows.
options=(-fast 50 -algorithm grid -size 10 -seed 6)
snow_at_foot() { [ "$(shot foot "$1"; probe region "$WORK/foot.png" "$DESKTOP" 0 600 1280 120)" -gt 500 ]; }

program_start "${options[@]}"
for output in HEADLESS-1 HEADLESS-2; do wait_until 30 "snow at the foot of $output" snow_at_foot "$output"; done
press a
sleep 0.5
program_running || fail "a key other than Escape ended the program"
start=$SECONDS
press Escape
# Caught while the strip is on its way: the top clear, the foot still snowy.
halfway() {
  shot halfway HEADLESS-1
  [ "$(probe region "$WORK/halfway.png" "$DESKTOP" 0 0 1280 150)" -eq 0 ] &&
    [ "$(probe region "$WORK/halfway.png" "$DESKTOP" 0 600 1280 120)" -gt 0 ]
}
wait_until 10 "the wipe halfway down" halfway
program_expect_exit 20 0 "the exit wipe"
for output in HEADLESS-1 HEADLESS-2; do clear_of_snow "$output" || fail "$output: snow left after the exit wipe"; done
echo "Escape: wiped down to the desktop, exit 0 after $((SECONDS - start)) s"

# Two Escapes: the second ends it before the wipe could have (72 steps of
# 30 ms on a 720-pixel output).
program_start "${options[@]}"
for output in HEADLESS-1 HEADLESS-2; do wait_until 30 "snow at the foot of $output" snow_at_foot "$output"; done
before=$(date +%s%N)
wtype -k Escape -s 150 -k Escape
program_expect_exit 10 0 "the second Escape"
elapsed=$((($(date +%s%N) - before) / 1000000))
[ "$elapsed" -lt 1500 ] || fail "the second Escape took $elapsed ms to end it"
for output in HEADLESS-1 HEADLESS-2; do clear_of_snow "$output" || fail "$output: snow left after the second Escape"; done
echo "second Escape: ended after $elapsed ms, no snow left"

# -any-key: any key starts the exit wipe.
program_start -any-key -fast 50 -seed 2
wait_until 20 "snow" snow_over HEADLESS-1 1000
press space
program_expect_exit 20 0 "-any-key and a space"
echo "-any-key: the space bar ends it"
echo "PASS"
