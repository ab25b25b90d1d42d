# Sourced by the scripts that run Windows programs: a Wine prefix of the
# build's own, its own X display, one warm wineserver with redirected output
# (a server holding the caller's pipe would hang CI), and a cleanup that ends
# only what this script started.
#   wine_start DIR [WxH] - prefix in DIR/wineprefix, Xvfb on a free display,
#                      a virtual desktop of WxH (default 1280x800; the size
#                      is the prefix's, set when it is first made)
#   wine_stop        - ends the wineserver of that prefix and the Xvfb
wine_start() {
  local dir size=${2:-1280x800}
  dir=$(realpath -m "$1")  # Wine wants the prefix as an absolute path
  export WINEPREFIX="$dir/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  local n=60
  while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  export DISPLAY=":$n"
  Xvfb "$DISPLAY" -screen 0 "${size}x24" -nolisten tcp </dev/null >/dev/null 2>&1 &
  OLLINDRA_XVFB_PID=$!
  local fresh=0
  [ -f "$WINEPREFIX/system.reg" ] || fresh=1
  if [ $fresh -eq 1 ]; then
    mkdir -p "$WINEPREFIX"
    wineboot -i </dev/null >/dev/null 2>&1 || true
    wineserver -w
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /t REG_SZ /d Default /f </dev/null >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /t REG_SZ /d "$size" /f </dev/null >/dev/null 2>&1
    wineserver -k || true
  fi
  wineserver -p </dev/null >/dev/null 2>&1
  wine cmd /c exit </dev/null >/dev/null 2>&1 || true
}

wine_stop() {
  [ -n "${WINEPREFIX:-}" ] && wineserver -k 2>/dev/null || true
  [ -n "${OLLINDRA_XVFB_PID:-}" ] && kill "$OLLINDRA_XVFB_PID" 2>/dev/null || true
  OLLINDRA_XVFB_PID=""
}
