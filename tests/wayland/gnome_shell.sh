#!/usr/bin/env bash
# ollindra-wayland on GNOME Shell itself (gnome-shell --headless, one
# virtual monitor), which has no layer shell: the snow is a full-screen
# window. Beside a window of the user's that has the keyboard (the last key
# typed went to it): the snow covers that window and the top bar, takes the
# keyboard, and Escape wipes it and ends it with 0, the window and the bar
# seen again. Then --idle, whose window comes from a process in the
# background after the idle time (told by mutter's idle monitor): it gets
# the keyboard too, Escape hides it, and the process waits on. What shows
# between the flakes is told, not checked: GNOME Shell fills the rest of a
# full-screen window with black, and the desktop is not seen beneath it.
# The shell offers clients neither screenshots nor keys: they come from its
# session bus (ollindra-gnome-helper). It runs as the test's user, with a
# session bus, a system bus and settings of its own: the system bus is
# there because the shell reads a login manager from it wherever
# /run/systemd/seats exists, and ends when it finds no bus at all.
#   usage: bash gnome_shell.sh OLLINDRA_WAYLAND PROBE GNOME_HELPER
source "$(dirname "$0")/wayland_harness.sh" "$@"
HELPER=$(readlink -f "${TEST_ARGS[0]}")
command -v gnome-shell >/dev/null || fail "gnome-shell is not installed (Debian: gnome-shell)"

export XDG_RUNTIME_DIR="$WORK/run" XDG_DATA_HOME="$WORK/data" XDG_CACHE_HOME="$WORK/cache" XDG_CONFIG_HOME="$WORK/config"
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_CONFIG_HOME/glib-2.0/settings"
chmod 700 "$XDG_RUNTIME_DIR"

# The desktop one known colour, from settings of the test's own.
DESKTOP=204060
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

NO_AT_BRIDGE=1 DBUS_SYSTEM_BUS_ADDRESS=$(head -1 "$WORK/system-bus") gnome-shell --headless --wayland --no-x11 \
  --virtual-monitor 1280x800 --wayland-display wayland-ollindra </dev/null >"$WORK/shell.log" 2>&1 &
SHELL_PID=$!
on_exit 'stop_pid "$SHELL_PID" 10'

gshot() {  # NAME: the screen at $WORK/NAME.png, kept like shot's
  "$HELPER" shot "$WORK/$1.png" >/dev/null 2>>"$WORK/helper.err" || return 1
  keep_shot "$1"
}
shell_up() {
  process_running "$SHELL_PID" || fail "gnome-shell ended at start: $(tail -5 "$WORK/shell.log")"
  [ -S "$XDG_RUNTIME_DIR/wayland-ollindra" ] && gshot up
}
wait_until 90 "GNOME Shell" shell_up
export WAYLAND_DISPLAY=wayland-ollindra

# like NAME COLOUR [X Y W H [TOL]]: the pixels of the colour (within TOL,
# 8, a channel) in the screenshot, or in the rectangle of it.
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

# The shell starts in its overview: Escape leaves it for the desktop (the
# remote desktop service that sends it comes a little after the shell's
# screenshots).
desktop_shown() { gshot now && [ "$(like now $DESKTOP)" -gt 500000 ]; }
leave_overview() { "$HELPER" key ff1b 2>>"$WORK/helper.err" && desktop_shown; }
wait_until 60 "the desktop" leave_overview

# The user's window, which the user typed into last.
WINDOW=c04020
"$PROBE" window $WINDOW >"$WORK/window.out" 2>&1 &
WINDOW_PID=$!
on_exit 'stop_pid "$WINDOW_PID"'
window_shown() { grep -q shown "$WORK/window.out" && gshot before && [ "$(like before $WINDOW)" -gt 100000 ]; }
wait_until 20 "the user's window" window_shown
"$HELPER" key 61
bar_shown before || fail "no top bar before the snow"
echo "before: the desktop, the top bar and the user's window"

drawn() { [ "$(grep -c 'wl_surface@[0-9]*\.attach(wl_buffer' "$WORK/program.err")" -gt 20 ]; }
snow_over_all() {  # NAME: the snow's window covers the user's window and the top bar
  local window
  window=$(like "$1" $WINDOW)
  [ "$window" -eq 0 ] || fail "$1: $window pixels of the user's window seen"
  ! bar_shown "$1" || fail "$1: the top bar shows over the snow"
  echo "$1: the user's window and the top bar covered; $(like "$1" $DESKTOP) pixels of the desktop seen"
}
keyboard_ours() {
  grep -q 'wl_keyboard@[0-9]*\.enter([0-9]*, wl_surface@' "$WORK/program.err" ||
    fail "the snow's window never got the keyboard"
}

WAYLAND_DEBUG=client program_start -fast 50 -seed 3
wait_until 30 "the snow drawn" drawn
grep -q 'xdg_toplevel@[0-9]*\.set_fullscreen(wl_output@' "$WORK/program.err" || fail "no full-screen window"
gshot snow
snow_over_all snow
"$HELPER" key ff1b
program_wait_exit 60 || fail "Escape: the program did not end within 60 s"
[ "$PROGRAM_RC" = 0 ] || fail "Escape: exit code $PROGRAM_RC"
keyboard_ours
! grep -q '^ollindra-wayland:' "$WORK/program.err" || fail "the program said: $(grep '^ollindra-wayland:' "$WORK/program.err")"
gshot after
[ "$(like after $WINDOW)" -gt 100000 ] || fail "the user's window not seen again after the exit"
bar_shown after || fail "the top bar not seen again after the exit"
echo "Escape: wiped, exit 0, the user's window and the top bar seen again"

# The helper's keys end each idle: the idle time counts from the last one.
# It is longer than the exit wipe takes on a busy machine, so the window is
# seen gone before the next idle brings it back.
"$HELPER" key 61
WAYLAND_DEBUG=client program_start --idle 20 -fast 50 -seed 3
told() { grep -q 'the snow comes after 20 s idle (told by org.gnome.Mutter.IdleMonitor)' "$WORK/program.err"; }
wait_until 10 "--idle's start" told
wait_until 50 "the snow drawn after the idle time" drawn
gshot idle-snow
snow_over_all idle-snow
"$HELPER" key ff1b
window_gone() { grep -q 'xdg_toplevel@[0-9]*\.destroy()' "$WORK/program.err"; }
wait_until 60 "the window gone after Escape" window_gone
# (The shell lets a window go in a short animation.)
window_again() { gshot idle-after && [ "$(like idle-after $WINDOW)" -gt 100000 ]; }
wait_until 30 "the user's window seen again after Escape" window_again
bar_shown idle-after || fail "the top bar not seen again after Escape"
keyboard_ours
program_running || fail "--idle ended after Escape: $(grep -v '^\[' "$WORK/program.err")"
kill -TERM "$PROGRAM_PID"
program_wait_exit 10 || fail "SIGTERM did not end --idle"
[ "$PROGRAM_RC" = 143 ] || fail "--idle ended with $PROGRAM_RC after SIGTERM, not by the signal"
echo "--idle: snow over the user's window after 20 s, Escape hid it, the wait went on"
echo "PASS"
