# Sourced after tests/shell/harness.sh and tests/shell/test_user.sh: a sway
# of the caller's own for the Wayland tests, one at a time per shell: as the
# test user (sway will not run as root; a root test's clients reach its
# socket all the same), with a runtime folder of its own, the pixman
# renderer, no input device, its desktop the plain colour SWAY_DESKTOP
# (swaybg), up within SWAY_SECONDS (default 20) or reported and ended; ended
# by its pid when the test ends.
#   sway_start_headless OUTPUTS   OUTPUTS headless outputs, HEADLESS-1 ...
#                                 (1280x720 each)
#   sway_start_nested OUTPUTS     a sway whose OUTPUTS outputs (WL-1 ...) are
#                                 windows of a headless one (1600x900) that
#                                 tiles them: an output goes away when its
#                                 window closes (sway_unplug NAME), which a
#                                 headless output cannot do, and its
#                                 neighbours' modes change as it goes
#   sway_unplug NAME              the nested sway's output NAME goes away
#   sway_stop                     ends it (and the outer one) by its pid
# A start exports XDG_RUNTIME_DIR, WAYLAND_DISPLAY and SWAYSOCK for the
# sway the test's clients use, and sets SWAY_PID (that sway's own pid: it
# runs under setpriv, which becomes it, so a test may kill it); what it
# says is in SWAY_LOG.
SWAY_DESKTOP=204060
SWAY_PID="" SWAY_OUTER_PID="" SWAY_OUTER_SOCK="" SWAY_LOG=""

sway_start_headless() {
  _sway_launch WLR_BACKENDS=headless WLR_HEADLESS_OUTPUTS="$1" || return 1
  SWAY_PID=$_SWAY_LAUNCHED
}

sway_start_nested() {
  _sway_launch WLR_BACKENDS=headless WLR_HEADLESS_OUTPUTS=1 || return 1
  SWAY_OUTER_PID=$_SWAY_LAUNCHED SWAY_OUTER_SOCK=$SWAYSOCK
  swaymsg -- output HEADLESS-1 mode --custom 1600x900 >/dev/null
  _sway_launch WAYLAND_DISPLAY="$WAYLAND_DISPLAY" WLR_BACKENDS=wayland WLR_WL_OUTPUTS="$1" || return 1
  SWAY_PID=$_SWAY_LAUNCHED
}

sway_unplug() { SWAYSOCK=$SWAY_OUTER_SOCK swaymsg "[title=\"wlroots - $1\"] kill" >/dev/null; }

# A sway killed leaves its sockets behind: they go too, so that a sway
# started after it in the same folder is not taken for an old one.
sway_stop() {
  stop_pid "$SWAY_PID" 10
  stop_pid "$SWAY_OUTER_PID" 10
  SWAY_PID="" SWAY_OUTER_PID=""
  [ -z "${SWAY_RUNTIME:-}" ] || rm -f "$SWAY_RUNTIME"/wayland-* "$SWAY_RUNTIME"/sway-ipc.*
}

# _sway_launch ENV...: a sway with that environment; waits for its Wayland
# and IPC sockets, exports them, and leaves its pid in _SWAY_LAUNCHED.
_sway_launch() {
  if [ -z "$SWAY_LOG" ]; then
    [ -n "${TEST_HOME:-}" ] || test_user_setup
    SWAY_RUNTIME=$(test_user_dir run)
    SWAY_LOG=$WORK/sway.log
    on_exit sway_stop
    cat >"$TEST_HOME/sway.conf" <<CONFIG
output * bg #$SWAY_DESKTOP solid_color
xwayland disable
default_border none
default_floating_border none
CONFIG
    chmod 644 "$TEST_HOME/sway.conf"
  fi
  local as=() before socket="" ipc="" deadline program
  # Found on the caller's PATH (the environment below is sway's alone).
  program=$(command -v sway) || { echo "sway: not installed (Debian: sway, swaybg)" >&2; return 1; }
  # setpriv becomes sway (runuser would stay its parent): the pid is sway's.
  [ ${#AS_USER[@]} -eq 0 ] || as=(setpriv --reuid="$TEST_USER" --regid="$TEST_USER" --clear-groups)
  before=$(cd "$SWAY_RUNTIME" && ls wayland-[0-9]* 2>/dev/null | grep -v '\.lock$' || true)
  "${as[@]}" env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$TEST_HOME" XDG_RUNTIME_DIR="$SWAY_RUNTIME" \
    WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 "$@" \
    "$program" -c "$TEST_HOME/sway.conf" </dev/null >>"$SWAY_LOG" 2>&1 &
  _SWAY_LAUNCHED=$!
  export XDG_RUNTIME_DIR=$SWAY_RUNTIME
  deadline=$((SECONDS + ${SWAY_SECONDS:-20}))
  until [ -n "$socket" ] && [ -n "$ipc" ] && SWAYSOCK=$ipc swaymsg -t get_version >/dev/null 2>&1; do
    if ! process_running "$_SWAY_LAUNCHED" || [ $SECONDS -ge $deadline ]; then
      echo "sway: not up within ${SWAY_SECONDS:-20} s; it said:" >&2
      tail -n 15 "$SWAY_LOG" >&2
      stop_pid "$_SWAY_LAUNCHED"
      return 1
    fi
    sleep "${POLL_INTERVAL:-0.05}"
    socket=$(cd "$SWAY_RUNTIME" && ls wayland-[0-9]* 2>/dev/null | grep -v '\.lock$' | grep -vxF "$before" | head -1 || true)
    ipc=$(ls "$SWAY_RUNTIME"/sway-ipc.*."$_SWAY_LAUNCHED".sock 2>/dev/null | head -1 || true)
  done
  export WAYLAND_DISPLAY=$socket SWAYSOCK=$ipc
}
