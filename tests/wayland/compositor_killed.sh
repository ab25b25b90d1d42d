#!/usr/bin/env bash
# The compositor killed under the running program: it says so and exits 1
# at once, without hanging.
source "$(dirname "$0")/wayland_harness.sh" "$@"
sway_start 2
program_start -fast 50 -seed 5
wait_until 20 "snow" snow_over HEADLESS-1 1000
kill -KILL "$SWAY_PID"
program_wait_exit 10 || fail "the program still runs 10 s after the compositor was killed"
[ "$PROGRAM_RC" = 1 ] || fail "exit code $PROGRAM_RC, not 1"
grep -q '^ollindra-wayland: the connection to the compositor broke' "$WORK/program.err" ||
  fail "it said: $(cat "$WORK/program.err")"
echo "compositor killed: $(cat "$WORK/program.err"), exit 1"
echo "PASS"
