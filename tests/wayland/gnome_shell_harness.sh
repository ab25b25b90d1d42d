# Sourced by the GNOME Shell scripts after their arguments (ollindra-wayland,
# the probe, ollindra-gnome-helper): GNOME Shell of the test's own on the
# desktop, with a known desktop colour, a window of the user's and the
# screenshots and keys the shell gives through its session bus.
#   gnome_shell_start [lockable]
#                 starts the shell (gnome-shell --headless, one virtual
#                 monitor of 1280x800) as the test's user, with a session
#                 bus, a system bus and settings of its own, and leaves its
#                 overview for the desktop. The system bus is there because
#                 the shell reads a login manager from it wherever
#                 /run/systemd/seats exists, and ends when it finds no bus
#                 at all; "lockable" answers on it as GNOME's display
#                 manager, without which the shell offers no lock screen.
#   gshot NAME    the screen at $WORK/NAME.png (kept like shot's)
#   like NAME COLOUR [X Y W H [TOL]]
#                 the pixels of the colour (within TOL, 8, a channel) in the
#                 screenshot, or in the rectangle of it
#   bar_shown NAME  the top bar shows in the screenshot
#   user_window_start  a window of the colour $WINDOW, shown, and a key
#                 typed into it
#   drawn         the program (run with WAYLAND_DEBUG=client) has sent more
#                 than 20 frames
source "$(dirname "${BASH_SOURCE[0]}")/wayland_harness.sh" "$@"
HELPER=$(readlink -f "${TEST_ARGS[0]}")
command -v gnome-shell >/dev/null || fail "gnome-shell is not installed (Debian: gnome-shell)"
DESKTOP=204060
WINDOW=c04020

gshot() {
  "$HELPER" shot "$WORK/$1.png" >/dev/null 2>>"$WORK/helper.err" || return 1
  keep_shot "$1"
}

like() {
  local w h n
  if [ $# -gt 2 ]; then
    echo $(($5 * $6 - $(probe region "$WORK/$1.png" "$2" "$3" "$4" "$5" "$6" "${7:-8}")))
  else
    read -r w h n < <(probe count "$WORK/$1.png" "$2")
    echo $((w * h - n))
  fi
}

# The top bar's look: the light letters of "Activities" at its left end
# (some 230 pixels; the snow starts far from there).
bar_shown() { [ "$(like "$1" f0f0f0 0 0 120 32 16)" -gt 100 ]; }

drawn() { [ "$(grep -c 'wl_surface@[0-9]*\.attach(wl_buffer' "$WORK/program.err")" -gt 20 ]; }

gnome_shell_start() {
  export XDG_RUNTIME_DIR="$WORK/run" XDG_DATA_HOME="$WORK/data" XDG_CACHE_HOME="$WORK/cache" XDG_CONFIG_HOME="$WORK/config"
  mkdir -p "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_CONFIG_HOME/glib-2.0/settings"
  chmod 700 "$XDG_RUNTIME_DIR"
  # The desktop one known colour, from settings of the test's own.
  cat >"$XDG_CONFIG_HOME/glib-2.0/settings/keyfile" <<SETTINGS
[org/gnome/desktop/background]
picture-uri=''
picture-uri-dark=''
picture-options='none'
primary-color='#$DESKTOP'
color-shading-type='solid'
SETTINGS
  export GSETTINGS_BACKEND=keyfile

  session_bus_start
  dbus-daemon --session --nofork --print-address=3 3>"$WORK/system-bus" </dev/null >/dev/null 2>&1 &
  SYSTEM_BUS_PID=$!
  on_exit 'stop_pid "$SYSTEM_BUS_PID" 5'
  system_bus_up() { [ -s "$WORK/system-bus" ]; }
  wait_until 10 "a system bus" system_bus_up
  local system_bus
  system_bus=$(head -1 "$WORK/system-bus")
  if [ "${1:-}" = lockable ]; then
    DBUS_SYSTEM_BUS_ADDRESS=$system_bus "$HELPER" display-manager >"$WORK/display-manager.out" 2>&1 &
    DISPLAY_MANAGER_PID=$!
    on_exit 'stop_pid "$DISPLAY_MANAGER_PID"'
    display_manager_up() { grep -qs ready "$WORK/display-manager.out"; }
    wait_until 10 "the display manager's stand-in" display_manager_up
  fi

  # (No accessibility bus: the session bus would start one that outlives it.)
  NO_AT_BRIDGE=1 DBUS_SYSTEM_BUS_ADDRESS=$system_bus gnome-shell --headless --wayland --no-x11 \
    --virtual-monitor 1280x800 --wayland-display wayland-ollindra </dev/null >"$WORK/shell.log" 2>&1 &
  SHELL_PID=$!
  on_exit 'stop_pid "$SHELL_PID" 10'
  shell_up() {
    process_running "$SHELL_PID" || fail "gnome-shell ended at start: $(tail -5 "$WORK/shell.log")"
    [ -S "$XDG_RUNTIME_DIR/wayland-ollindra" ] && gshot up
  }
  wait_until 90 "GNOME Shell" shell_up
  export WAYLAND_DISPLAY=wayland-ollindra

  # The shell starts in its overview: Escape leaves it for the desktop (the
  # remote desktop service that sends it comes a little after the shell's
  # screenshots).
  desktop_shown() { gshot now && [ "$(like now $DESKTOP)" -gt 500000 ]; }
  leave_overview() { "$HELPER" key ff1b 2>>"$WORK/helper.err" && desktop_shown; }
  wait_until 60 "the desktop" leave_overview
}

user_window_start() {
  "$PROBE" window $WINDOW >"$WORK/window.out" 2>&1 &
  WINDOW_PID=$!
  on_exit 'stop_pid "$WINDOW_PID"'
  window_shown() { grep -qs shown "$WORK/window.out" && gshot before && [ "$(like before $WINDOW)" -gt 100000 ]; }
  wait_until 20 "the user's window" window_shown
  "$HELPER" key 61
}
