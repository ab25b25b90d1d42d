# Sourced by the X11 tests: the shared test harness (tests/shell/), an X
# server of the test's own (xvfb_start: -noreset, so that what a test sets on
# the root outlives the client that set it), the hack and the probe, and a
# cleanup that ends only what the test started, by pid.
#   usage in a test: source hack_harness.sh "$@"   (args: ollindra,
#   ollindra-x11-probe, then the test's own, left in TEST_ARGS)
# OLLINDRA_X11_SHOTS=DIR keeps the test's screenshots (PNG) in DIR.
source "$(dirname "${BASH_SOURCE[0]}")/../shell/harness.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../shell/xserver.sh"

HACK=$(readlink -f "$1")
PROBE=$(readlink -f "$2")
shift 2
TEST_ARGS=("$@")
HACK_PID=""

# Registered first, so it runs last: the hack, then its X server.
_hack_harness_end() {
  stop_pid "$HACK_PID"
  xserver_stop
}
on_exit _hack_harness_end

# xvfb_start [WxH]: an Xvfb of this test's own; sets DISPLAY.
xvfb_start() {
  xserver_start_xvfb "${1:-1024x768}" -br -noreset || fail "no X server"
}

# xorg_start: the dummy-driver Xorg of this test's own, its monitors to be
# set with xrandr; sets DISPLAY.
xorg_start() {
  xserver_start_dummy_xorg || fail "no X server of several monitors"
}

probe() { timeout 60 "$PROBE" "$@"; }

# hack_start ARGS...: the hack in the background, its error output in
# $WORK/hack.err; HACK_PID is the hack itself.
hack_start() {
  "$HACK" "$@" </dev/null >"$WORK/hack.out" 2>"$WORK/hack.err" &
  HACK_PID=$!
}

hack_running() { [ -n "$HACK_PID" ] && kill -0 "$HACK_PID" 2>/dev/null; }

# hack_wait_exit SECONDS: waits for the hack to end and sets HACK_RC; false
# when it still runs after SECONDS.
hack_wait_exit() {
  wait_exit "$HACK_PID" "$1" || return 1
  HACK_RC=$EXIT_CODE HACK_PID=""
}

# hack_expect_exit SECONDS CODE WHAT: ends within SECONDS with CODE and says
# nothing on its error output.
hack_expect_exit() {
  expect_exit "$HACK_PID" "$1" "$2" "$3" "$WORK/hack.err"
  HACK_RC=$EXIT_CODE HACK_PID=""
}

# Between two looks of wait_until: the hack under test has not ended.
wait_guard() {
  hack_running || [ -z "$HACK_PID" ] || fail "$1: the hack ended ($(cat "$WORK/hack.err"))"
}

bright_over() { [ "$(probe bright "$1")" -gt "$2" ]; }
bright_none() { [ "$(probe bright "$1")" -eq 0 ]; }
has_strip() { [ "$(probe strip "$1")" != none ]; }

# press WINDOW KEY: a key press (no release: a key that ends the hack leaves
# no window to release it on). xdotool's grumble about the focus under a
# server without a window manager is dropped.
press() { xdotool keydown --window "$1" "$2" 2>/dev/null; }

# The hack's own window, once it is there.
own_window() { xdotool search --name '^Ollindra$' 2>/dev/null | head -1; }

# keep_shot NAME PPM|PNG: converts to PNG and keeps it in $OLLINDRA_X11_SHOTS.
keep_shot() {
  [ -n "${OLLINDRA_X11_SHOTS:-}" ] || return 0
  mkdir -p "$OLLINDRA_X11_SHOTS"
  convert "$2" "$OLLINDRA_X11_SHOTS/$TEST_NAME-$1.png"
}
