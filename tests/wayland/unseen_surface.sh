#!/usr/bin/env bash
# Not drawn while unseen: a surface the compositor sends no frame callbacks
# holds the snow, and the program sleeps (next to no wake-ups, no CPU);
# seen again, the snow goes on. sway's headless outputs cannot be powered
# off, and nothing covers a layer surface on the overlay, so the surface
# covered here is the full-screen window of the road without the layer shell
# (OLLINDRA_WAYLAND_SHELL=xdg): another full-screen window over it on the
# same output leaves it hidden, and sway stops its frame callbacks.
source "$(dirname "$0")/wayland_harness.sh" "$@"
sway_start 1
OLLINDRA_WAYLAND_SHELL=xdg program_start -fast 50 -seed 7
snow_on_black() { [ "$(unlike HEADLESS-1 000000)" -gt 2000 ]; }
wait_until 20 "snow" snow_on_black

read -r seen seenTicks < <(wakeups_in 3)

GREEN=30a030
"$PROBE" window "$GREEN" fullscreen >"$WORK/window.out" 2>&1 &
WINDOW_PID=$!
on_exit 'stop_pid "$WINDOW_PID" 5'
covered() { [ "$(unlike HEADLESS-1 "$GREEN")" -eq 0 ]; }
wait_until 10 "a full-screen window over the snow" covered
sleep 1.5
read -r unseen unseenTicks < <(wakeups_in 3)
[ "$unseen" -le 10 ] && [ "$unseenTicks" -le 2 ] ||
  fail "covered, it woke $unseen times and spent $unseenTicks clock ticks in 3 s (seen: $seen times, $seenTicks ticks)"

stop_pid "$WINDOW_PID" 5
shot back1 HEADLESS-1
going_on() { shot back2 HEADLESS-1; ! cmp -s "$WORK/back1.png" "$WORK/back2.png" && snow_on_black; }
wait_until 20 "the snow going on once uncovered" going_on
read -r again againTicks < <(wakeups_in 3)
[ "$again" -gt $((unseen * 10)) ] || fail "uncovered, it woke only $again times in 3 s"
echo "wake-ups (CPU clock ticks) in 3 s: $seen ($seenTicks) seen, $unseen ($unseenTicks) covered, $again ($againTicks) uncovered"
press Escape
program_expect_exit 20 0 "Escape"
echo "PASS"
