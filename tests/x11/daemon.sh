#!/usr/bin/env bash
# The hack under Debian's XScreenSaver daemon: a ~/.xscreensaver whose
# programs: line runs the built `ollindra -root`; activated, the daemon
# starts the hack on its own window (XSCREENSAVER_WINDOW) and snow shows on
# the screen; deactivated, the daemon stops it and the hack is gone, having
# said nothing. The daemon launches no hack as root, so as root the test
# runs it as a user of its own (made when missing).
source "$(dirname "$0")/hack_harness.sh" "$@"
source "$(dirname "$0")/../shell/test_user.sh"
source "$(dirname "$0")/../shell/xscreensaver.sh"

test_user_setup
HACK=$(test_user_program "$HACK")
xscreensaver_config --program "$HACK -root -fast 50 -size 16 -seed 5"
# The daemon may write -root as --root.
HACK_PATTERN="^$HACK --?root"

xvfb_start 1024x768
xscreensaver_start
xscreensaver_activate
wait_until 20 "snow on the screen" bright_over root 3000
probe snap root "$WORK/snow.ppm"
keep_shot snow "$WORK/snow.ppm"
grep -q "forked \"$HACK --\?root .* on window 0x" "$XSCREENSAVER_LOG" ||
  fail "the daemon's log does not show the hack on its window: $(grep -i forked "$XSCREENSAVER_LOG")"
echo "activated: the daemon runs the hack (pid $(hack_pids | xargs)); $(probe bright root) bright pixels on the screen"

xscreensaver-command -deactivate >/dev/null
wait_until 10 "the hack to end after deactivation" hack_gone
wait_until 10 "the screen to show the root again" bright_none root
hack_said_nothing
echo "deactivated: the hack is gone, the screen clear"

xscreensaver_stop
echo "PASS"
