# Sourced by the scripts that run Windows programs: a Wine prefix of the
# build's own, its own X display, one warm wineserver with redirected output
# (a server holding the caller's pipe would hang CI), and a cleanup that ends
# only what this script started.
#   wine_start DIR [WxH] - prefix in DIR/wineprefix, Xvfb on a free display,
#                      a virtual desktop of WxH (default 1280x800; the size
#                      is the prefix's, set when it is first made)
#   wine_stop        - ends the wineserver of that prefix and the Xvfb

# _wine_make_prefix SIZE LOG: a new prefix with the virtual desktop. True
# when it came out whole: Wine's own programs in place and the settings
# taken. What wineboot says goes to LOG.
_wine_make_prefix() {
  rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  wineboot -i </dev/null >"$2" 2>&1 || true
  wineserver -w || true
  [ -f "$WINEPREFIX/drive_c/windows/system32/reg.exe" ] || return 1
  wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /t REG_SZ /d Default /f </dev/null >/dev/null 2>&1 || return 1
  wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /t REG_SZ /d "$1" /f </dev/null >/dev/null 2>&1 ||
    return 1
  wineserver -k 2>/dev/null || true
  wineserver -w || true
  touch "$WINEPREFIX/.ollindra-ready"
}

wine_start() {
  local dir size=${2:-1280x800}
  dir=$(realpath -m "$1")  # Wine wants the prefix as an absolute path
  mkdir -p "$dir"
  export WINEPREFIX="$dir/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  local n=60
  while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  export DISPLAY=":$n"
  Xvfb "$DISPLAY" -screen 0 "${size}x24" -nolisten tcp </dev/null >/dev/null 2>&1 &
  OLLINDRA_XVFB_PID=$!
  local waited=0
  until xdpyinfo >/dev/null 2>&1; do
    if [ $waited -ge 100 ] || ! kill -0 "$OLLINDRA_XVFB_PID" 2>/dev/null; then
      echo "wine_start: the X server on $DISPLAY did not come up" >&2
      return 1
    fi
    sleep 0.1
    waited=$((waited + 1))
  done
  # A prefix is made once and marked when whole; one that a broken or
  # interrupted start left behind is made again. A second failure ends here.
  if [ ! -f "$WINEPREFIX/.ollindra-ready" ]; then
    if ! _wine_make_prefix "$size" "$dir/wineboot.log"; then
      echo "wine_start: the new Wine prefix came out incomplete; making it again" >&2
      tail -5 "$dir/wineboot.log" >&2 || true
      if ! _wine_make_prefix "$size" "$dir/wineboot.log"; then
        echo "wine_start: no working Wine prefix in $WINEPREFIX; wineboot said:" >&2
        tail -20 "$dir/wineboot.log" >&2 || true
        return 1
      fi
    fi
  fi
  wineserver -p </dev/null >/dev/null 2>&1
  wine cmd /c exit </dev/null >/dev/null 2>&1 || true
}

wine_stop() {
  [ -n "${WINEPREFIX:-}" ] && wineserver -k 2>/dev/null || true
  [ -n "${OLLINDRA_XVFB_PID:-}" ] && kill "$OLLINDRA_XVFB_PID" 2>/dev/null || true
  OLLINDRA_XVFB_PID=""
}
