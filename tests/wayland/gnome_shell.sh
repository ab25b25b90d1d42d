#!/usr/bin/env bash
# ollindra-wayland on GNOME Shell itself (gnome-shell --headless, one
# virtual monitor), which has no layer shell: the snow is a full-screen
# window. Beside a window of the user's that has the keyboard (the last key
# typed went to it): the snow covers that window and the top bar, takes the
# keyboard, and Escape wipes it and ends it with 0, the window and the bar
# seen again. Then --idle, whose window comes from a process in the
# background after the idle time (told by mutter's idle monitor): it gets
# the keyboard too, Escape hides it, and the process waits on. What shows
# between the flakes is told, not checked: here, where XDG_CURRENT_DESKTOP
# does not name GNOME, the program lays no wallpaper beneath, and GNOME
# Shell fills the rest of a full-screen window with black
# (gnome_shell_wallpaper.sh: the wallpaper beneath it on GNOME).
# The shell, its screenshots and keys: gnome_shell_harness.sh.
#   usage: bash gnome_shell.sh OLLINDRA_WAYLAND PROBE GNOME_HELPER
source "$(dirname "$0")/gnome_shell_harness.sh" "$@"
gnome_shell_start

user_window_start
bar_shown before || fail "no top bar before the snow"
echo "before: the desktop, the top bar and the user's window"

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
# The shell repaints a moment after the window goes.
seen_again() { gshot after && [ "$(like after $WINDOW)" -gt 100000 ] && bar_shown after; }
wait_until 10 "the user's window and the top bar seen again after the exit" seen_again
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
