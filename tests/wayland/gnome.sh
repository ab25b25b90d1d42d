#!/usr/bin/env bash
# --idle on GNOME's compositor (mutter --headless, one virtual monitor), which
# offers no idle protocol and no layer shell: the idle time comes from its
# idle monitor on the session bus (org.gnome.Mutter.IdleMonitor), and the
# snow is a full-screen window per monitor. Nothing is made before the idle
# time; after it, a full-screen window with the snow drawn in it; SIGTERM
# ends it. Started again with the session idle longer than that already,
# the snow comes at once. Mutter offers clients neither screenshots nor keys, so what the
# program asks of it (WAYLAND_DEBUG) is what is looked at.
source "$(dirname "$0")/wayland_harness.sh" "$@"
command -v mutter >/dev/null || fail "mutter is not installed (Debian: mutter)"

export XDG_RUNTIME_DIR="$WORK/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
session_bus_start

mutter --headless --wayland --no-x11 --virtual-monitor 1280x800 --wayland-display wayland-ollindra \
  </dev/null >"$WORK/mutter.log" 2>&1 &
MUTTER_PID=$!
on_exit 'stop_pid "$MUTTER_PID" 10'
mutter_up() {
  kill -0 "$MUTTER_PID" 2>/dev/null || fail "mutter ended at start: $(tail -5 "$WORK/mutter.log")"
  [ -S "$XDG_RUNTIME_DIR/wayland-ollindra" ]
}
wait_until 30 "mutter" mutter_up
export WAYLAND_DISPLAY=wayland-ollindra

# Mutter counts the idle time from its own start (no input has come since):
# an idle time well past the few seconds it took to come up leaves a wait
# to look at.
WAYLAND_DEBUG=client program_start --idle 6 -fast 50 -seed 3
told() { grep -q 'the snow comes after 6 s idle (told by org.gnome.Mutter.IdleMonitor)' "$WORK/program.err"; }
wait_until 10 "--idle's start" told
! grep -q 'get_toplevel' "$WORK/program.err" || fail "a window before the idle time"
echo "before the idle time: no window"

drawn() { [ "$(grep -c 'wl_surface@[0-9]*\.attach(wl_buffer' "$WORK/program.err")" -gt 20 ]; }
wait_until 20 "the snow drawn after the idle time" drawn
grep -q 'xdg_toplevel@[0-9]*\.set_fullscreen(wl_output@' "$WORK/program.err" || fail "no full-screen window"
[ "$(grep -c 'get_toplevel' "$WORK/program.err")" = 1 ] || fail "not one window for the one monitor"
grep -q 'create_buffer(new id wl_buffer@[0-9]*, 0, 1280, 800, 5120, 0)' "$WORK/program.err" ||
  fail "no buffer the monitor's size"
echo "after the idle time: a full-screen window on the monitor, the snow drawn in it"

kill -TERM "$PROGRAM_PID"
program_wait_exit 10 || fail "SIGTERM did not end it"
[ "$PROGRAM_RC" = 143 ] || fail "ended with $PROGRAM_RC after SIGTERM, not by the signal"
echo "SIGTERM: ended by it"

# Started with the session idle longer than its idle time already (no
# input since mutter's start, 6 s and more ago): mutter's idle watch would
# fire only after the next input and the next 3 s; the snow comes at once.
WAYLAND_DEBUG=client program_start --idle 3 -fast 50 -seed 3
wait_until 10 "the snow at once, the session idle already" drawn
echo "idle already at the start: the snow at once"
kill -TERM "$PROGRAM_PID"
program_wait_exit 10 || fail "SIGTERM did not end it"
echo "PASS"
