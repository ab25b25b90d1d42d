# Sourced by what runs Windows programs (the Wine tests, scripts/test.sh,
# scripts/run.sh, the cost scripts, the release's installer test): a Wine
# prefix made one way, and one warm wineserver with its output redirected (a
# server holding the caller's pipe would hang CI). Ends only what it started:
# the server of its own prefix, the X server of tests/shell/xserver.sh.
#   wine_use_prefix DIR      WINEPREFIX=DIR (absolute), Wine quiet, no Mono
#                            or Gecko asked for
#   wine_prefix_ensure [WxH] makes that prefix unless a whole one is there:
#                            with a size, Wine's virtual desktop of that size
#                            (the prefix's, set when it is made); without,
#                            none (the X server's own monitors)
#   wine_server_start        the prefix's wineserver, warm
#   wine_server_restart      ended and started again (it reads the display
#                            scale and the monitors when it starts)
#   wine_server_stop         ended
#   wine_start DIR [WxH]     all of it: an Xvfb of WxH (default 1280x800), a
#                            prefix in DIR/wineprefix with the virtual desktop
#   wine_stop                ends that server and that Xvfb
# Each says what went wrong on the error output and returns 1.
source "$(dirname "${BASH_SOURCE[0]}")/xserver.sh"

wine_use_prefix() {
  WINEPREFIX=$(realpath -m "$1")
  export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
}

# Without a prefix chosen, Wine would use the user's own (~/.wine).
_wine_prefix_chosen() {
  [ -n "${WINEPREFIX:-}" ] || { echo "wine: no prefix chosen (wine_use_prefix)" >&2; return 1; }
}

# _wine_make_prefix [WxH]: true when the new prefix came out whole: Wine's
# own programs in place and the settings taken. What wineboot says goes to
# the log beside the prefix.
_wine_make_prefix() {
  rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  wineboot -i </dev/null >"$WINEPREFIX-wineboot.log" 2>&1 || true
  wineserver -w || true
  [ -f "$WINEPREFIX/drive_c/windows/system32/reg.exe" ] || return 1
  if [ -n "${1:-}" ]; then
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /t REG_SZ /d Default /f </dev/null >/dev/null 2>&1 ||
      return 1
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /t REG_SZ /d "$1" /f </dev/null >/dev/null 2>&1 ||
      return 1
    # The desktop is read when the server starts.
    wineserver -k 2>/dev/null || true
    wineserver -w || true
  fi
  touch "$WINEPREFIX/.ollindra-ready"
}

# A prefix is marked when whole; one that a broken or interrupted start left
# behind is made again. A second failure ends here.
wine_prefix_ensure() {
  _wine_prefix_chosen || return 1
  [ ! -f "$WINEPREFIX/.ollindra-ready" ] || return 0
  _wine_make_prefix "$@" && return 0
  echo "wine: the new Wine prefix came out incomplete; making it again" >&2
  tail -5 "$WINEPREFIX-wineboot.log" >&2 || true
  _wine_make_prefix "$@" && return 0
  echo "wine: no working Wine prefix in $WINEPREFIX; wineboot said:" >&2
  tail -20 "$WINEPREFIX-wineboot.log" >&2 || true
  return 1
}

wine_server_start() {
  _wine_prefix_chosen || return 1
  wineserver -p </dev/null >/dev/null 2>&1 || { echo "wine: no wineserver for $WINEPREFIX" >&2; return 1; }
  wine cmd /c exit </dev/null >/dev/null 2>&1 || true
}

# Quiet without a prefix: nothing of this shell's to end.
wine_server_stop() {
  [ -z "${WINEPREFIX:-}" ] || wineserver -k 2>/dev/null || true
}

wine_server_restart() {
  _wine_prefix_chosen || return 1
  wineserver -k 2>/dev/null || true
  wineserver -w || true
  wine_server_start
}

wine_start() {
  local size=${2:-1280x800}
  mkdir -p "$1"
  wine_use_prefix "$1/wineprefix"
  xserver_start_xvfb "$size" || return 1
  wine_prefix_ensure "$size" || return 1
  wine_server_start
}

wine_stop() {
  wine_server_stop
  xserver_stop
}
