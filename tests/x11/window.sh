#!/usr/bin/env bash
# -window: the hack's own window snows; Escape wipes it top down (half-way,
# the upper half shows the window's background again and the lower half
# still has snow) and then ends it with 0. Without -any-key another key does
# nothing; a second Escape during the wipe ends it at once; with -any-key
# any key ends it.
source "$(dirname "$0")/hack_harness.sh" "$@"
xvfb_start 1024x768

# Fast, large flakes: snow within a second.
hack_start -window -fast 50 -size 14 -algorithm 0 -seed 7
wait_until 10 "the window" own_window >/dev/null
win=$(own_window)
wait_until 10 "snow in the window" bright_over "$win" 2000
press "$win" Escape
has_strip "$win" || wait_until 2 "a wipe after Escape" has_strip "$win"
half=$(probe wipe-half "$win" "$WORK/half.ppm") || fail "wipe-half: $half"
keep_shot wipe-half "$WORK/half.ppm"
read -r top above below < <(sed -E 's/top=([0-9]+) above=([0-9]+) below=([0-9]+)/\1 \2 \3/' <<<"$half")
[ "$above" -eq 0 ] || fail "half-way ($half): $above pixels above the strip are not the background"
[ "$below" -gt 500 ] || fail "half-way ($half): no snow left below the strip"
hack_expect_exit 10 0 "Escape"
echo "wipe half-way: $half; ended with 0"

# Slow: no pattern ends by itself, so a strip comes only from a key.
hack_start -window -fast 0 -size 14 -seed 7
wait_until 10 "the window" own_window >/dev/null
win=$(own_window)
wait_until 10 "snow in the window" bright_over "$win" 100
press "$win" a
for _ in $(seq 20); do  # a wipe would start at once; give it a second
  ! has_strip "$win" || fail "'a' started a wipe without -any-key"
  sleep 0.05
done
hack_running || fail "'a' ended the hack without -any-key"
press "$win" Escape
wait_until 2 "a wipe after Escape" has_strip "$win"
press "$win" Escape
hack_expect_exit 2 0 "a second Escape"
echo "a second Escape ended the wipe at once"

hack_start -window -any-key -fast 0 -seed 7
wait_until 10 "the window" own_window >/dev/null
win=$(own_window)
wait_until 10 "snow in the window" bright_over "$win" 100
press "$win" a
wait_until 2 "a wipe after 'a' with -any-key" has_strip "$win"
hack_expect_exit 10 0 "'a' with -any-key"
echo "PASS"
