# Sourced: an X server of the caller's own, one at a time per shell, on the
# display number the server picks itself (-displayfd: no race with another
# server for a free number), up within a deadline or reported and ended.
#   xserver_start_xvfb WxH [ARGS...]  Xvfb, one screen of WxH at depth 24
#   xserver_start_dummy_xorg [ARGS...]
#                                     Xorg with the dummy video driver of
#                                     xorg-dummy.conf (beside this file):
#                                     monitors set with xrandr; root only
#   xserver_stop                      ends it by its pid
# A start exports DISPLAY and sets XSERVER_PID; it says what went wrong on
# the error output and returns 1 when the server does not come up within
# XSERVER_SECONDS (default 30). What the server says is kept in XSERVER_LOG
# until it is stopped.
source "$(dirname "${BASH_SOURCE[0]}")/process.sh"
_XSERVER_CONF=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/xorg-dummy.conf
XSERVER_PID="" XSERVER_DIR="" XSERVER_LOG=""

xserver_start_xvfb() {
  local size=$1
  shift
  _xserver_start Xvfb -screen 0 "${size}x24" -nolisten tcp "$@"
}

xserver_start_dummy_xorg() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "xserver: Xorg with the dummy driver runs as root only" >&2
    return 1
  fi
  if ! command -v Xorg >/dev/null || ! command -v xrandr >/dev/null; then
    echo "xserver: Xorg or xrandr missing: scripts/deps.sh installs xserver-xorg-core," \
      "xserver-xorg-video-dummy, x11-xserver-utils" >&2
    return 1
  fi
  # Xorg writes its log itself; its error output says the same again.
  _xserver_start Xorg -config "$_XSERVER_CONF" -noreset -nolisten tcp -logfile @LOG@ "$@"
}

# _xserver_start PROGRAM ARGS...: @LOG@ among ARGS stands for XSERVER_LOG.
_xserver_start() {
  if [ -n "$XSERVER_PID" ]; then
    echo "xserver: this shell runs one already (pid $XSERVER_PID, $DISPLAY)" >&2
    return 1
  fi
  local seconds=${XSERVER_SECONDS:-30} program=$1 n="" arg args=()
  shift
  XSERVER_DIR=$(mktemp -d "${TMPDIR:-/tmp}/ollindra-xserver.XXXXXX")
  XSERVER_LOG=$XSERVER_DIR/server.log
  for arg in "$@"; do args+=("${arg//@LOG@/$XSERVER_LOG}"); done
  local out=$XSERVER_LOG
  [ "$program" = Xorg ] && out=$XSERVER_DIR/stderr
  "$program" -displayfd 3 "${args[@]}" 3>"$XSERVER_DIR/display" </dev/null >"$out" 2>&1 &
  XSERVER_PID=$!
  # The number comes as one line once the server listens.
  if wait_for_path "$seconds" -s "$XSERVER_DIR/display" "$XSERVER_PID" &&
    poll_until 1 _xserver_number_written; then
    read -r n <"$XSERVER_DIR/display"
  fi
  if [ -z "$n" ]; then
    if process_running "$XSERVER_PID"; then
      _xserver_failed "$program gave no display number within $seconds s"
    else
      _xserver_failed "$program ended before it gave a display number"
    fi
    return 1
  fi
  export DISPLAY=":$n"
  if ! poll_until "$seconds" _xserver_up_or_gone || ! xdpyinfo >/dev/null 2>&1; then
    _xserver_failed "$program on $DISPLAY does not answer"
    return 1
  fi
}

_xserver_number_written() { [ "$(wc -l <"$XSERVER_DIR/display")" -ge 1 ]; }
_xserver_up_or_gone() { xdpyinfo >/dev/null 2>&1 || ! process_running "$XSERVER_PID"; }

_xserver_failed() {
  echo "xserver: $1; it said:" >&2
  local said
  for said in "$XSERVER_LOG" "$XSERVER_DIR/stderr"; do
    [ ! -s "$said" ] || tail -n 15 "$said" >&2
  done
  xserver_stop
}

xserver_stop() {
  if [ -n "$XSERVER_PID" ]; then
    stop_pid "$XSERVER_PID" 10 || echo "xserver: pid $XSERVER_PID does not end" >&2
  fi
  [ -z "$XSERVER_DIR" ] || rm -rf "$XSERVER_DIR"
  XSERVER_PID="" XSERVER_DIR="" XSERVER_LOG=""
}
