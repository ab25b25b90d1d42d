#!/usr/bin/env bash
# Beside the session's lock screen (swaylock, as the test user; on sway 1.7
# a layer surface on every output and an input inhibitor, ended here by its
# pid, as no password can be typed headless: the lock ends with its client),
# with a keyboard on the seat (a virtual one held all along: the headless
# sway has none otherwise, and a seat with no keyboard tells nothing):
#   (a) the snow, then the lock: nothing of the snow shows over the lock on
#       any output, and the program spends next to no CPU; when the lock
#       ends the snow is gone (the program ends, exit 0), the desktop clean;
#   (b) the lock, then the snow: the same, the snow never shown;
#   (c) --idle, the lock over its snow: gone when the lock ends, the program
#       waiting again; the next idle brings the snow, and Escape wipes it.
source "$(dirname "$0")/wayland_harness.sh" "$@"
command -v swaylock >/dev/null || fail "swaylock is not installed (Debian: swaylock)"
sway_start 2
LOCK=800000
OUTPUTS=(HEADLESS-1 HEADLESS-2)

# hold_keyboard: a virtual keyboard on the seat until drop_keyboard (wtype
# makes it at once, then sleeps long before its one key).
hold_keyboard() {
  wtype -s 600000 -k F13 &
  HOLD_PID=$!
  on_exit 'stop_pid "$HOLD_PID" 3'
}
drop_keyboard() { stop_pid "$HOLD_PID" 3; }

LOCK_PID=""
lock_start() {
  local as=()
  [ ${#AS_USER[@]} -eq 0 ] || as=(setpriv --reuid="$TEST_USER" --regid="$TEST_USER" --clear-groups)
  "${as[@]}" env HOME="$TEST_HOME" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" WAYLAND_DISPLAY="$WAYLAND_DISPLAY" \
    swaylock -c "$LOCK" </dev/null >>"$WORK/lock.log" 2>&1 &
  LOCK_PID=$!
  [ -n "${_LOCK_STOP:-}" ] || on_exit 'stop_pid "$LOCK_PID" 3'
  _LOCK_STOP=1
}
lock_end() { stop_pid "$LOCK_PID" 5; }

# locked_everywhere [NAME]: every output wholly the lock's colour (the
# screenshots kept as NAME-OUTPUT).
locked_everywhere() {
  local output
  for output in "${OUTPUTS[@]}"; do
    shot "${1:-now}-$output" "$output"
    [ "$(probe count "$WORK/${1:-now}-$output.png" "$LOCK" | cut -d' ' -f3)" -eq 0 ] || return 1
  done
}
snow_everywhere() { snow_over HEADLESS-1 1000 && snow_over HEADLESS-2 1000; }
clear_everywhere() { clear_of_snow HEADLESS-1 && clear_of_snow HEADLESS-2; }

# stays_locked TAG WHAT: over 3 s the outputs show the lock alone, and the
# program spends at most 2 clock ticks and wakes at most 6 times (nothing
# of its own to do beneath the lock) (the screenshots TAG-N-OUTPUT).
stays_locked() {
  local ticks woke look
  read -r woke ticks < <(wakeups_in 3)
  for look in 1 2 3; do
    locked_everywhere "$1-$look" || fail "$2: the snow shows over the lock (look $look)"
    sleep 0.3
  done
  [ "$ticks" -le 2 ] || fail "$2: $ticks clock ticks in 3 s under the lock"
  [ "$woke" -le 6 ] || fail "$2: woke $woke times in 3 s under the lock"
  echo "$2: the lock alone on every output, $ticks clock ticks and $woke wake-ups in 3 s"
}

hold_keyboard

# (a)
program_start -fast 50 -seed 7
wait_until 20 "snow on both outputs" snow_everywhere
shot a-snow HEADLESS-1
read -r woke ticks < <(wakeups_in 3)
echo "snowing: $ticks clock ticks and $woke wake-ups in 3 s"
lock_start
wait_until 10 "the lock over the snow" locked_everywhere
sleep 1
stays_locked a "(a) the snow, then the lock"
lock_end
program_expect_exit 10 0 "the lock's end"
clear_everywhere || fail "(a) snow left after the lock's end"
shot a-after HEADLESS-1
echo "(a) the lock's end: the snow gone with it"

# (b)
lock_start
wait_until 10 "the lock" locked_everywhere
program_start -fast 50 -seed 7
sleep 1.5
program_running || fail "(b) the program ended under the lock ($(cat "$WORK/program.err"))"
stays_locked b "(b) the lock, then the snow"
lock_end
program_expect_exit 10 0 "the lock's end"
clear_everywhere || fail "(b) snow left after the lock's end"
echo "(b) the lock's end: no snow ever shown"

# (c) Low outputs, so that the exit wipe ends well within the idle time
# (10 rows each 30 ms) and the wait after it is seen.
sway_output HEADLESS-1 mode --custom 960x240 position 0 0
sway_output HEADLESS-2 mode --custom 960x240 position 960 0
program_start --idle 4 -fast 50 -seed 7
wait_until 15 "snow after the idle time" snow_everywhere
lock_start
wait_until 10 "the lock over the idle mode's snow" locked_everywhere
sleep 1
stays_locked c "(c) --idle, then the lock"
lock_end
wait_until 10 "the desktop after the lock" clear_everywhere
program_running || fail "(c) the idle mode ended with the lock ($(cat "$WORK/program.err"))"
echo "(c) the lock's end: the snow gone, the idle mode waiting"
# Input, then the next idle. The held keyboard goes first: sway 1.7 may
# read a virtual keyboard's keys with another one's keymap.
drop_keyboard
press Escape
wait_until 15 "snow at the next idle" snow_everywhere
press Escape
wait_until 10 "the exit wipe" clear_everywhere
program_running || fail "(c) the idle mode ended after Escape ($(cat "$WORK/program.err"))"
echo "(c) the next idle: snow again, Escape wipes it"
echo "PASS"
