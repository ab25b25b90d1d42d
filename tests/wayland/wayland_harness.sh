# Sourced by the Wayland tests: the shared test harness (tests/shell/), a
# sway of the test's own (tests/shell/sway.sh), the program and the probe,
# screenshots with grim, keys with wtype, and a cleanup that ends only what
# the test started, by pid.
#   usage in a test: source wayland_harness.sh "$@"   (args: ollindra-wayland,
#   ollindra-wayland-probe, then the test's own, left in TEST_ARGS)
# OLLINDRA_WAYLAND_SHOTS=DIR keeps the test's screenshots (PNG) in DIR.
source "$(dirname "${BASH_SOURCE[0]}")/../shell/harness.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../shell/test_user.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../shell/sway.sh"

PROGRAM=$(readlink -f "$1")
PROBE=$(readlink -f "$2")
shift 2
TEST_ARGS=("$@")
DESKTOP=$SWAY_DESKTOP
# The program's settings file is the test's own (none unless it writes
# one): the machine's user's cannot change what a test sees.
export XDG_CONFIG_HOME=$WORK/config
PROGRAM_PID=""
_PROGRAM_STOP=""

sway_start() { sway_start_headless "${1:-2}" || fail "no sway"; }
nested_sway_start() { sway_start_nested "$1" || fail "no nested sway"; }

# sway_output NAME ARGS...: sets an output (mode, position, scale, ...).
sway_output() {
  local name=$1
  shift
  swaymsg -- output "$name" "$@" >/dev/null
}

# session_bus_start: a D-Bus session bus of the test's own, exported in
# DBUS_SESSION_BUS_ADDRESS, ended by its pid when the test ends.
session_bus_start() {
  dbus-daemon --session --nofork --print-address=3 3>"$WORK/bus" </dev/null >/dev/null 2>&1 &
  DBUS_PID=$!
  on_exit 'stop_pid "$DBUS_PID" 5'
  bus_up() { [ -s "$WORK/bus" ]; }
  wait_until 10 "a session bus" bus_up
  export DBUS_SESSION_BUS_ADDRESS=$(head -1 "$WORK/bus")
}

# output_names: the outputs sway lists, one a line.
output_names() { swaymsg -t get_outputs -r | grep -o '"name": "[^"]*"' | cut -d'"' -f4; }

# program_start ARGS...: the program in the background; what it says in
# $WORK/program.out and .err.
program_start() {
  # Registered after the compositor's end, so it runs before it.
  [ -n "$_PROGRAM_STOP" ] || on_exit 'stop_pid "$PROGRAM_PID"'
  _PROGRAM_STOP=1
  "$PROGRAM" "$@" </dev/null >"$WORK/program.out" 2>"$WORK/program.err" &
  PROGRAM_PID=$!
}

program_running() { process_running "$PROGRAM_PID"; }

# Between two looks of wait_until: a program that has ended fails the wait.
wait_guard() {
  [ -z "$PROGRAM_PID" ] || program_running || fail "$1: the program ended ($(cat "$WORK/program.err"))"
}

# program_wait_exit SECONDS: waits for the program to end and sets
# PROGRAM_RC; false when it still runs after SECONDS.
program_wait_exit() {
  wait_exit "$PROGRAM_PID" "$1" || return 1
  PROGRAM_RC=$EXIT_CODE PROGRAM_PID=""
}

# program_expect_exit SECONDS CODE WHAT: ends within SECONDS with CODE and
# says nothing on its error output.
program_expect_exit() {
  expect_exit "$PROGRAM_PID" "$1" "$2" "$3" "$WORK/program.err"
  PROGRAM_RC=$EXIT_CODE PROGRAM_PID=""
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
  keep_shot "$1"
}

keep_shot() {
  [ -n "${OLLINDRA_WAYLAND_SHOTS:-}" ] || return 0
  mkdir -p "$OLLINDRA_WAYLAND_SHOTS"
  cp "$WORK/$1.png" "$OLLINDRA_WAYLAND_SHOTS/$TEST_NAME-$1.png"
}

probe() { timeout 60 "$PROBE" "$@"; }

# unlike OUTPUT [COLOUR]: the pixels of the output unlike COLOUR (the
# desktop's by default) now: the snow.
unlike() {
  shot "now" "$1"
  probe count "$WORK/now.png" "${2:-$DESKTOP}" | cut -d' ' -f3
}
# snow_over OUTPUT N: more than N pixels of snow, with the desktop seen
# beside them (an output not drawn yet, before swaybg's first frame, is
# black all over: no snow).
snow_over() {
  local w h n
  shot "now" "$1"
  read -r w h n < <(probe count "$WORK/now.png" "$DESKTOP")
  [ "$n" -gt "$2" ] && [ "$n" -lt $((w * h)) ]
}
clear_of_snow() { [ "$(unlike "$1")" -eq 0 ]; }

# cpu_ticks PID: the process's user and system time so far, in clock ticks.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# wakeups PID: how often it has gone to sleep and woken up so far.
wakeups() { awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$1/status"; }
# wakeups_in SECONDS: how often the program went to sleep and woke up
# (voluntary context switches), and its CPU time in clock ticks, over
# SECONDS.
wakeups_in() {
  local before ticks
  before=$(wakeups "$PROGRAM_PID")
  ticks=$(cpu_ticks "$PROGRAM_PID")
  sleep "$1"
  echo "$(( $(wakeups "$PROGRAM_PID") - before ))" \
       "$(( $(cpu_ticks "$PROGRAM_PID") - ticks ))"
}
