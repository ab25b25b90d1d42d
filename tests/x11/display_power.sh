#!/usr/bin/env bash
# A display that sleeps: once the display's power state is off, the hack
# stops drawing (the screen stays as it is, its CPU time stays still); back
# on, the snow goes on. The virtual server has no power management, so the
# hack runs with a shim (the test's last argument) that answers its DPMS
# calls from a file the test writes.
source "$(dirname "$0")/hack_harness.sh" "$@"
SHIM=$(readlink -f "${TEST_ARGS[0]}")
power=$WORK/power
echo on >"$power"

xvfb_start 800x600
LD_PRELOAD=$SHIM OLLINDRA_TEST_DISPLAY_POWER=$power ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 \
  hack_start -root -fast 50 -size 20 -algorithm 0 -seed 11
wait_until 10 "snow on the root" bright_over root 1000

# cpu_ticks: the hack's user and system time so far, in clock ticks.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$HACK_PID/stat"; }
# The screen has changed since the snapshot in FILE.
changed_since() {
  probe snap root "$WORK/now.ppm"
  ! cmp -s "$1" "$WORK/now.ppm"
}
# The screen stays the same for two seconds (the hack looks at the power
# state about once a second).
still() {
  probe snap root "$WORK/still.ppm"
  sleep 2
  ! changed_since "$WORK/still.ppm"
}

ticks=$(cpu_ticks)
sleep 5
echo "display on: $(($(cpu_ticks) - ticks)) clock ticks of CPU in 5 s"

for level in off standby; do
  echo "$level" >"$power"
  wait_until 20 "the drawing to stop with the display $level" still
  ticks=$(cpu_ticks)
  sleep 5
  spent=$(($(cpu_ticks) - ticks))
  changed_since "$WORK/still.ppm" && fail "the screen changed with the display $level"
  # Asleep, the hack does nothing but a look at the power state a second.
  [ "$spent" -le 5 ] || fail "the hack spent $spent clock ticks in 5 s with the display $level"
  echo "display $level: nothing drawn, $spent clock ticks of CPU in 5 s"

  probe snap root "$WORK/asleep.ppm"
  echo on >"$power"
  wait_until 10 "the snow to go on at power-up" changed_since "$WORK/asleep.ppm"
  echo "display on again: the snow goes on"
done
[ ! -s "$WORK/hack.err" ] || fail "the hack said: $(cat "$WORK/hack.err")"
kill -TERM "$HACK_PID"
hack_wait_exit 5 || fail "the hack did not end on SIGTERM"
echo "PASS"
