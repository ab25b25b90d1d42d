#!/usr/bin/env bash
# The X server goes away under the running hack: it says so on its error
# output and ends with 1 at once, leaving nothing running (no hang on a
# dead socket, no paired saver left behind). A server without RENDER is
# refused before any window with 1 and a line that says why.
source "$(dirname "$0")/hack_harness.sh" "$@"

# -pair: the second saver is a child process that must go too.
xvfb_start 640x480
hack_start -window -pair -fast 50 -seed 7
wait_until 10 "the window" own_window >/dev/null
wait_until 10 "snow in the window" bright_over "$(own_window)" 100
children=$(pgrep -P "$HACK_PID" || true)
[ -n "$children" ] || fail "-pair started no second saver"
stop_pid "$XSERVER_PID" 10 || fail "the X server did not end"
XSERVER_PID=""
hack_wait_exit 10 || fail "the hack did not end after its X server went"
[ "$HACK_RC" = 1 ] || fail "exit code $HACK_RC after the server went, not 1"
grep -q "lost the connection to the X server" "$WORK/hack.err" || fail "the hack said: $(cat "$WORK/hack.err")"
for child in $children; do
  deadline=$((SECONDS + 10))
  while kill -0 "$child" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || fail "the paired saver (pid $child) still runs"
    sleep 0.1
  done
done
echo "ok: a lost server ends the hack with 1, its paired saver with it"
xserver_stop

xserver_start_xvfb 640x480 -extension RENDER || fail "no X server without RENDER"
hack_start -window
hack_wait_exit 10 || fail "no RENDER: the hack did not end"
[ "$HACK_RC" = 1 ] || fail "no RENDER: exit code $HACK_RC, not 1"
grep -q "RENDER" "$WORK/hack.err" || fail "no RENDER: the hack said: $(cat "$WORK/hack.err")"
echo "ok: no RENDER ends the hack with 1 and says why"
echo "PASS: a server that goes or cannot draw ends the hack with 1"
