#!/usr/bin/env bash
# Escape wipes every output down to the desktop, band by band, and then the
# program exits 0; a second Escape while that wipe runs ends it at once, with
# no snow left; -any-key takes any key, and without it other keys do nothing.
source "$(dirname "$0")/wayland_harness.sh" "$@"
sway_start 2
# A tall first output, so its wipe takes long enough (240 steps of 30 ms)
# to be caught on its way, and flakes scattered all over it (a pattern that
# ends at the foot would be wiped by its own end just then).
sway_output HEADLESS-1 mode --custom 1024x2400 position 0 0
sway_output HEADLESS-2 position 1024 0
options=(-fast 50 -algorithm scatter -size 10 -seed 6)
snow_at_foot() {  # OUTPUT: snow in its lowest 120 rows
  local w h
  shot foot "$1"
  read -r w h _ < <(probe count "$WORK/foot.png" "$DESKTOP")
  [ "$(probe region "$WORK/foot.png" "$DESKTOP" 0 $((h - 120)) "$w" 120)" -gt 500 ]
}

program_start "${options[@]}"
for output in HEADLESS-1 HEADLESS-2; do wait_until 30 "snow at the foot of $output" snow_at_foot "$output"; done
press a
sleep 0.5
program_running || fail "a key other than Escape ended the program"
start=$SECONDS
press Escape
# Caught while the strip is on its way: the top clear, the foot still snowy
# (the two bands alone, which grim takes quicker than the whole output).
halfway() {
  grim -g "0,0 1024x300" "$WORK/top.png"
  grim -g "0,2280 1024x120" "$WORK/foot.png"
  [ "$(probe count "$WORK/top.png" "$DESKTOP" | cut -d' ' -f3)" -eq 0 ] &&
    [ "$(probe count "$WORK/foot.png" "$DESKTOP" | cut -d' ' -f3)" -gt 0 ]
}
wait_until 10 "the wipe halfway down" halfway
program_expect_exit 20 0 "the exit wipe"
for output in HEADLESS-1 HEADLESS-2; do clear_of_snow "$output" || fail "$output: snow left after the exit wipe"; done
echo "Escape: wiped down to the desktop, exit 0 after $((SECONDS - start)) s"

# Two Escapes: the second ends it long before the wipe could have (240
# steps of 30 ms).
program_start "${options[@]}"
for output in HEADLESS-1 HEADLESS-2; do wait_until 30 "snow at the foot of $output" snow_at_foot "$output"; done
before=$(date +%s%N)
press Escape Escape
program_expect_exit 10 0 "the second Escape"
elapsed=$((($(date +%s%N) - before) / 1000000))
[ "$elapsed" -lt 3000 ] || fail "the second Escape took $elapsed ms to end it"
for output in HEADLESS-1 HEADLESS-2; do clear_of_snow "$output" || fail "$output: snow left after the second Escape"; done
echo "second Escape: ended after $elapsed ms, no snow left"

# -any-key: any key starts the exit wipe.
program_start -any-key -fast 50 -seed 2
wait_until 20 "snow" snow_over HEADLESS-1 1000
press space
program_expect_exit 20 0 "-any-key and a space"
echo "-any-key: the space bar ends it"
echo "PASS"
