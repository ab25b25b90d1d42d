# Sourced by the Wayland tests: a headless sway of the test's own (run as an
# unprivileged user when the test runs as root, since sway will not run as
# root; a runtime folder of its own; its desktop the plain colour DESKTOP),
# keys from a virtual keyboard, the program and the probe, a work folder,
# and a cleanup that ends only what the test started, by pid.
#   usage in a test: source lib.sh "$@"   (args: ollindra-wayland,
#   ollindra-wayland-probe, then the test's own, left in TEST_ARGS)
# OLLINDRA_WAYLAND_SHOTS=DIR keeps the test's screenshots (PNG) in DIR.
set -Eeuo pipefail
trap '_lib_rc=$? _lib_line=$LINENO; if [ "$BASH_SUBSHELL" -eq 0 ]; then
  echo "FAIL: $(basename "${BASH_SOURCE[0]}"):$_lib_line: \"$BASH_COMMAND\" exited with $_lib_rc" >&2; fi' ERR

PROGRAM=$(readlink -f "$1")
PROBE=$(readlink -f "$2")
shift 2
TEST_ARGS=("$@")
TEST_NAME=$(basename "$0" .sh)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/ollindra-wayland-$TEST_NAME.XXXXXX")
chmod 755 "$WORK"
# The desktop's colour, as swaybg paints it.
DESKTOP=204060
PROGRAM_PID=""
SWAY_PID=""
CLEANUPS=()

# end_pid PID SECONDS: SIGTERM, then SIGKILL if it is still there after
# SECONDS; reaped when it is our child.
end_pid() {
  local pid=$1 deadline=$((SECONDS + $2))
  kill "$pid" 2>/dev/null || return 0
  while kill -0 "$pid" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.05; done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

_lib_cleanup() {
  local rc=$? c
  [ -z "$PROGRAM_PID" ] || end_pid "$PROGRAM_PID" 5
  for c in "${CLEANUPS[@]}"; do eval "$c" || true; done
  [ -z "$SWAY_PID" ] || end_pid "$SWAY_PID" 10
  if [ $rc -ne 0 ] && [ -f "$WORK/sway.log" ]; then
    echo "--- sway's log (last lines)" >&2
    tail -15 "$WORK/sway.log" >&2
  fi
  rm -rf "$WORK"
  exit $rc
}
trap _lib_cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# wait_until SECONDS WHAT COMMAND...: polls COMMAND until it succeeds.
wait_until() {
  local seconds=$1 what=$2 deadline
  shift 2
  deadline=$((SECONDS + seconds))
  until "$@"; do
    [ $SECONDS -lt $deadline ] || fail "$what: not within $seconds s"
    [ -z "$PROGRAM_PID" ] || kill -0 "$PROGRAM_PID" 2>/dev/null ||
      fail "$what: the program ended ($(cat "$WORK/program.err"))"
    sleep 0.05
  done
}

# sway_start [OUTPUTS]: a headless sway with OUTPUTS outputs (HEADLESS-1...,
# 1280x720 each, default 2) and no input device; sets XDG_RUNTIME_DIR,
# WAYLAND_DISPLAY and SWAYSOCK for this test's clients, which reach its
# socket as root too.
sway_start() {
  _sway_launch WLR_BACKENDS=headless WLR_HEADLESS_OUTPUTS="${1:-2}"
  SWAY_PID=$_launched
}

# sway_start_nested OUTPUTS: a sway whose OUTPUTS outputs (WL-1, ...) are
# windows of a headless one (1600x900); it is the one the test's clients
# reach. Its outputs go away when their windows close (unplug), which a
# headless output cannot do. The outer sway tiles the windows, so an output
# added or taken away changes the others' modes too.
sway_start_nested() {
  _sway_launch WLR_BACKENDS=headless WLR_HEADLESS_OUTPUTS=1
  SWAY_PID=$_launched
  sway_output HEADLESS-1 mode --custom 1600x900
  OUTER_SWAYSOCK=$SWAYSOCK
  _sway_launch WAYLAND_DISPLAY="$WAYLAND_DISPLAY" WLR_BACKENDS=wayland WLR_WL_OUTPUTS="$1"
  INNER_PID=$_launched
  CLEANUPS+=('end_pid "$INNER_PID" 10')
}

# unplug NAME: an output of the nested sway goes away.
unplug() { SWAYSOCK=$OUTER_SWAYSOCK swaymsg "[title=\"wlroots - $1\"] kill" >/dev/null; }

# _sway_launch ENV...: a sway with the environment given, as the test's
# user; waits for its Wayland and IPC sockets, exports them, and leaves its
# pid in _launched.
_sway_launch() {
  local runtime="$WORK/run" as=() user=ollindra-test
  mkdir -p "$runtime"
  if [ "$(id -u)" = 0 ]; then
    id -u "$user" >/dev/null 2>&1 ||
      useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user"
    chown "$user:" "$runtime"
    as=(setpriv --reuid="$user" --regid="$user" --clear-groups)
  fi
  chmod 700 "$runtime"
  cat >"$WORK/sway.conf" <<CONFIG
output * bg #$DESKTOP solid_color
xwayland disable
default_border none
default_floating_border none
CONFIG
  chmod 644 "$WORK/sway.conf"
  local before
  before=$(cd "$runtime" && ls wayland-[0-9]* 2>/dev/null | grep -v '\.lock$' || true)
  "${as[@]}" env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$runtime" XDG_RUNTIME_DIR="$runtime" \
    WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 "$@" \
    sway -c "$WORK/sway.conf" </dev/null >>"$WORK/sway.log" 2>&1 &
  _launched=$!
  export XDG_RUNTIME_DIR=$runtime
  local deadline=$((SECONDS + 20)) socket="" ipc=""
  while [ -z "$socket" ] || [ -z "$ipc" ] || ! SWAYSOCK=$ipc swaymsg -t get_version >/dev/null 2>&1; do
    kill -0 "$_launched" 2>/dev/null || fail "sway ended at start: $(tail -5 "$WORK/sway.log")"
    [ $SECONDS -lt $deadline ] || fail "sway did not come up within 20 s"
    sleep 0.05
    socket=$(cd "$runtime" && ls wayland-[0-9]* 2>/dev/null | grep -v '\.lock$' | grep -vxF "$before" | head -1 || true)
    ipc=$(ls "$runtime"/sway-ipc.*."$_launched".sock 2>/dev/null | head -1 || true)
  done
  export WAYLAND_DISPLAY=$socket SWAYSOCK=$ipc
}

# sway_output NAME ARGS...: sets an output (mode, position, scale, ...).
sway_output() {
  local name=$1
  shift
  swaymsg -- output "$name" "$@" >/dev/null
}

# output_names: the outputs sway lists (enabled or not), one a line.
output_names() { swaymsg -t get_outputs -r | grep -o '"name": "[^"]*"' | cut -d'"' -f4; }

# program_start ARGS...: the program in the background; its output in
# $WORK/program.out and .err.
program_start() {
  "$PROGRAM" "$@" </dev/null >"$WORK/program.out" 2>"$WORK/program.err" &
  PROGRAM_PID=$!
}

program_running() { [ -n "$PROGRAM_PID" ] && kill -0 "$PROGRAM_PID" 2>/dev/null; }

# program_wait_exit SECONDS: waits for the program to end and sets
# PROGRAM_RC; false when it still runs after SECONDS.
program_wait_exit() {
  local deadline=$((SECONDS + $1))
  while program_running; do
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.02
  done
  PROGRAM_RC=0
  wait "$PROGRAM_PID" || PROGRAM_RC=$?
  PROGRAM_PID=""
}

# program_expect_exit SECONDS CODE WHAT: ends within SECONDS with CODE and
# says nothing on its error output.
program_expect_exit() {
  program_wait_exit "$1" || fail "$3: the program did not end within $1 s"
  [ "$PROGRAM_RC" = "$2" ] || fail "$3: exit code $PROGRAM_RC, not $2 ($(cat "$WORK/program.err"))"
  [ ! -s "$WORK/program.err" ] || fail "$3: the program said: $(cat "$WORK/program.err")"
}

# press KEY...: key presses on the surface with the keyboard focus, from a
# virtual keyboard made for them. The seat has no keyboard before it: the
# program binds the new one when the seat says it has one, so the keys wait
# a moment for that. (A second virtual keyboard held alongside would not
# do: sway 1.7 sends the held one's keymap between the new one's keymap and
# its keys, so a client reads them with the wrong keymap.)
press() {
  local keys=() key
  for key in "$@"; do keys+=(-k "$key" -s 150); done
  wtype -s 500 "${keys[@]}"
}

# shot NAME OUTPUT: a screenshot of one output in its own pixels, at
# $WORK/NAME.png (kept in $OLLINDRA_WAYLAND_SHOTS when set).
shot() {
  grim -o "$2" "$WORK/$1.png"
  if [ -n "${OLLINDRA_WAYLAND_SHOTS:-}" ]; then
    mkdir -p "$OLLINDRA_WAYLAND_SHOTS"
    cp "$WORK/$1.png" "$OLLINDRA_WAYLAND_SHOTS/$TEST_NAME-$1.png"
  fi
}

probe() { timeout 60 "$PROBE" "$@"; }

# unlike OUTPUT [COLOUR]: the pixels of the output unlike COLOUR (the
# desktop's by default) now: the snow.
unlike() {
  shot "now" "$1"
  probe count "$WORK/now.png" "${2:-$DESKTOP}" | cut -d' ' -f3
}
snow_over() { [ "$(unlike "$1")" -gt "$2" ]; }
clear_of_snow() { [ "$(unlike "$1")" -eq 0 ]; }

# cpu_ticks PID: the process's user and system time so far, in clock ticks.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
