# Sourced by the X11 tests: an Xvfb of the test's own on a free display
# (Xvfb picks it: -displayfd; -noreset, so that what a test sets on the root
# outlives the client that set it), the hack and the probe, a work folder, and a
# cleanup that ends only what the test started, by pid.
#   usage in a test: source hack_harness.sh "$@"   (args: ollindra, ollindra-x11-probe,
#   then the test's own, left in TEST_ARGS)
# OLLINDRA_X11_SHOTS=DIR keeps the test's screenshots (PNG) in DIR.
set -Eeuo pipefail
trap '_lib_rc=$? _lib_line=$LINENO; if [ "$BASH_SUBSHELL" -eq 0 ]; then
  echo "FAIL: $(basename "${BASH_SOURCE[0]}"):$_lib_line: \"$BASH_COMMAND\" exited with $_lib_rc" >&2; fi' ERR

HACK=$(readlink -f "$1")
PROBE=$(readlink -f "$2")
shift 2
TEST_ARGS=("$@")
TEST_NAME=$(basename "$0" .sh)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/ollindra-x11-$TEST_NAME.XXXXXX")
HACK_PID=""
XVFB_PID=""
CLEANUPS=()

_lib_cleanup() {
  local rc=$? c
  for c in "${CLEANUPS[@]}"; do eval "$c" || true; done
  if [ -n "$HACK_PID" ] && kill -0 "$HACK_PID" 2>/dev/null; then
    kill "$HACK_PID" 2>/dev/null || true
    wait "$HACK_PID" 2>/dev/null || true
  fi
  if [ -n "$XVFB_PID" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
  fi
  rm -rf "$WORK"
  exit $rc
}
trap _lib_cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# xvfb_start [WxH]: an X server of this test's own; sets DISPLAY.
xvfb_start() {
  local size=${1:-1024x768} fifo="$WORK/displayfd" n=""
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -br -noreset 3>"$fifo" </dev/null >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  read -r -t 20 n <"$fifo" || true
  [ -n "$n" ] || { cat "$WORK/xvfb.log" >&2; fail "Xvfb gave no display number"; }
  export DISPLAY=":$n"
  local deadline=$((SECONDS + 20))
  until xdpyinfo >/dev/null 2>&1; do
    [ $SECONDS -lt $deadline ] && kill -0 "$XVFB_PID" 2>/dev/null || fail "the X server on $DISPLAY did not come up"
    sleep 0.05
  done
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
  local deadline=$((SECONDS + $1))
  while hack_running; do
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.02
  done
  HACK_RC=0
  wait "$HACK_PID" || HACK_RC=$?
  HACK_PID=""
}

# hack_expect_exit SECONDS CODE WHAT: ends within SECONDS with CODE and says
# nothing on its error output.
hack_expect_exit() {
  hack_wait_exit "$1" || fail "$3: the hack did not end within $1 s"
  [ "$HACK_RC" = "$2" ] || fail "$3: exit code $HACK_RC, not $2 ($(cat "$WORK/hack.err"))"
  [ ! -s "$WORK/hack.err" ] || fail "$3: the hack said: $(cat "$WORK/hack.err")"
}

# wait_until SECONDS WHAT COMMAND...: polls COMMAND until it succeeds.
wait_until() {
  local seconds=$1 what=$2 deadline
  shift 2
  deadline=$((SECONDS + seconds))
  until "$@"; do
    [ $SECONDS -lt $deadline ] || fail "$what: not within $seconds s"
    hack_running || [ -z "$HACK_PID" ] || fail "$what: the hack ended ($(cat "$WORK/hack.err"))"
    sleep 0.05
  done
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

# daemon_user_setup: the daemon launches no hack as root, so as root the
# daemon's tests run it as a user of their own (made when missing). Sets
# `home` (a fresh home, removed at the end), `as_user` (the command prefix
# that runs as that user; empty when not root), `hack_user`, and HACK to a
# copy in that home when the user cannot run the build where it is (a build
# inside a folder closed to others, a private temporary folder say).
daemon_user_setup() {
  local user=ollindra-test
  home=$(mktemp -d "${TMPDIR:-/tmp}/ollindra-x11-home.XXXXXX")
  CLEANUPS+=("rm -rf '$home'")
  chmod 755 "$home"
  as_user=()
  hack_user=$(id -un)
  [ "$(id -u)" = 0 ] || return 0
  id -u "$user" >/dev/null 2>&1 ||
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user"
  as_user=(runuser -u "$user" --)
  hack_user=$user
  if ! runuser -u "$user" -- test -x "$HACK"; then
    cp "$HACK" "$home/ollindra"
    chmod 755 "$home/ollindra"
    HACK=$home/ollindra
  fi
  runuser -u "$user" -- test -x "$HACK" ||
    fail "user $user cannot run $HACK (a folder on its path closed to others?)"
}
