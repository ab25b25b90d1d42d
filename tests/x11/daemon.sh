#!/usr/bin/env bash
# The hack under Debian's XScreenSaver daemon: a ~/.xscreensaver whose
# programs: line runs the built `ollindra -root`; activated, the daemon
# starts the hack on its own window (XSCREENSAVER_WINDOW) and snow shows on
# the screen; deactivated, the daemon stops it and the hack is gone, having
# said nothing. The daemon launches no hack as root, so as root the test
# runs it as a user of its own (made when missing).
source "$(dirname "$0")/hack_harness.sh" "$@"
user=ollindra-test
DAEMON_PID=""

daemon_user_setup

cat >"$home/.xscreensaver" <<CONFIG
timeout: 0:30:00
lock: False
fade: False
unfade: False
splash: False
mode: one
selected: 0
programs: $HACK -root -fast 50 -size 16 -seed 5 \\n
CONFIG
[ ${#as_user[@]} -eq 0 ] || chown -R "$user:" "$home"

xvfb_start 1024x768
"${as_user[@]}" env DISPLAY="$DISPLAY" HOME="$home" xscreensaver -no-splash -verbose \
  </dev/null >"$WORK/daemon.log" 2>&1 &
DAEMON_PID=$!
CLEANUPS+=('[ -n "$DAEMON_PID" ] && { xscreensaver-command -exit >/dev/null 2>&1; kill "$DAEMON_PID" 2>/dev/null; wait "$DAEMON_PID" 2>/dev/null; }')

daemon_up() { xscreensaver-command -time >/dev/null 2>&1; }
wait_until 20 "the daemon" daemon_up
xscreensaver-command -activate >/dev/null

# The hack's process: the one that runs this build's program under the user.
# (The daemon may write -root as --root.)
hack_pids() { pgrep -u "$hack_user" -f -- "^$HACK --?root" || true; }
hack_up() { [ -n "$(hack_pids)" ]; }
wait_until 20 "the daemon to start the hack" hack_up
hack_pid=$(hack_pids)
# Ended: no such process, or one that has exited and waits for its parent
# to reap it (the daemon's helper that started it exits as it stops it).
hack_gone() { ! grep -q '^State:[[:space:]]*[^Z]' "/proc/$hack_pid/status" 2>/dev/null; }
wait_until 20 "snow on the screen" bright_over root 3000
probe snap root "$WORK/snow.ppm"
keep_shot snow "$WORK/snow.ppm"
grep -q "forked \"$HACK --\?root .* on window 0x" "$WORK/daemon.log" ||
  fail "the daemon's log does not show the hack on its window: $(grep -i forked "$WORK/daemon.log")"
echo "activated: the daemon runs the hack (pid $hack_pid); $(probe bright root) bright pixels on the screen"

xscreensaver-command -deactivate >/dev/null
wait_until 10 "the hack to end after deactivation" hack_gone
wait_until 10 "the screen to show the root again" bright_none root
if grep -q '^ollindra: ' "$WORK/daemon.log"; then
  fail "the hack said: $(grep '^ollindra: ' "$WORK/daemon.log")"
fi
echo "deactivated: the hack is gone, the screen clear"

xscreensaver-command -exit >/dev/null
wait "$DAEMON_PID" || true
DAEMON_PID=""
echo "PASS"
