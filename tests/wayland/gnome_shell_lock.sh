#!/usr/bin/env bash
# The snow beneath GNOME Shell's own lock. The shell runs with a stand-in
# for GNOME's display manager (it offers its lock screen only then) and a
# keyboard held all along, as a real one is; it is locked through
# org.gnome.ScreenSaver's Lock and unlocked through SetActive false (no
# password was asked for yet, so none is needed). The shell keeps sending
# frame callbacks to a window its lock covers: the program hears of the
# lock from the shell's screen shield on the session bus.
#  1. the snow running, then the lock: five seconds beneath it with no
#     frame asked for, at most 10 wake-ups (the one empty buffer sent as
#     the lock comes, its release, the bus's message; no clock of its own:
#     the snow's changes left unsent wait for the snow to show again) and
#     at most 2 CPU ticks (the snow itself drew 50 frames a second, about
#     12 ticks in 5 s); the unlock ends it, exit 0;
#  2. --idle whose time comes while the lock is up: once its start is over
#     (a second after its first buffer), its window shows nothing and
#     costs the same; the unlock takes it away and the process waits on
#     for the next idle.
# Screenshots are kept in $OLLINDRA_WAYLAND_SHOTS when set.
#   usage: bash gnome_shell_lock.sh OLLINDRA_WAYLAND PROBE GNOME_HELPER
source "$(dirname "$0")/gnome_shell_harness.sh" "$@"
gnome_shell_start lockable
user_window_start

"$HELPER" hold >"$WORK/hold.out" 2>&1 &
HOLD_PID=$!
on_exit 'stop_pid "$HOLD_PID"'
held() { grep -q ready "$WORK/hold.out"; }
wait_until 20 "a keyboard held" held

screen_saver() {
  gdbus call --session --dest org.gnome.Shell.ScreenShield --object-path /org/gnome/ScreenSaver \
    --method "org.gnome.ScreenSaver.$1" "${@:2}"
}
locked() { [ "$(screen_saver GetActive)" = "(true,)" ]; }
unlocked() { ! locked; }
lock() {
  timeout 60 gdbus call --session --dest org.gnome.Shell.ScreenShield --object-path /org/gnome/ScreenSaver \
    --method org.gnome.ScreenSaver.Lock >/dev/null || fail "the shell did not lock"
  wait_until 30 "the lock" locked
}
unlock() {
  screen_saver SetActive false >/dev/null
  wait_until 30 "the unlock" unlocked
}
# The frames the snow asks for (one with each buffer it draws).
frames() { grep -c 'wl_surface@[0-9]*\.frame(' "$WORK/program.err" || true; }
keyboard() { grep -o 'wl_keyboard@[0-9]*\.\(enter\|leave\)' "$WORK/program.err" | tail -1 | cut -d. -f2; }
# beneath NAME: five seconds of the program beneath the lock, checked.
beneath() {
  local f0 f1 woke ticks
  f0=$(frames)
  read -r woke ticks < <(wakeups_in 5)
  f1=$(frames)
  gshot "$1"
  echo "$1: $((f1 - f0)) frames asked for, $woke wake-ups and $ticks CPU ticks in 5 s;" \
    "the keyboard's last: $(keyboard); $(like "$1" 000000) of $((1280 * 800)) pixels black"
  [ $((f1 - f0)) -eq 0 ] || fail "$1: the snow is still drawn beneath the lock"
  [ "$woke" -le 10 ] || fail "$1: woke $woke times beneath the lock"
  [ "$ticks" -le 2 ] || fail "$1: $ticks CPU ticks beneath the lock"
}
window_gone() { grep -q 'xdg_toplevel@[0-9]*\.destroy()' "$WORK/program.err"; }

WAYLAND_DEBUG=client program_start -fast 50 -seed 3
wait_until 30 "the snow drawn" drawn
lock
beneath locked-snow
unlock
program_wait_exit 10 || fail "the snow still runs after the unlock"
[ "$PROGRAM_RC" = 0 ] || fail "ended with $PROGRAM_RC after the unlock"
gshot unlocked-snow
[ "$(like unlocked-snow $WINDOW)" -gt 100000 ] || fail "the user's window not seen after the unlock"
echo "unlocked-snow: the snow gone, exit 0, $(like unlocked-snow $WINDOW) pixels of the user's window"

"$HELPER" key 61
WAYLAND_DEBUG=client program_start --idle 6 -fast 50 -seed 3
lock
# The window made and its first buffer sent.
made() { grep -A1000 'get_toplevel' "$WORK/program.err" | grep -q 'wl_surface@[0-9]*\.attach('; }
wait_until 40 "the idle time beneath the lock" made
# The snow's start ends after that buffer (the fields laid out, the saver
# begun): not what the lock costs.
sleep 1
beneath locked-idle
unlock
wait_until 10 "the window gone after the unlock" window_gone
gshot unlocked-idle
program_running || fail "--idle ended after the unlock"
[ "$(like unlocked-idle $WINDOW)" -gt 100000 ] || fail "the user's window not seen after the unlock"
echo "unlocked-idle: the window gone, the process waits on; $(like unlocked-idle $WINDOW) pixels of the user's window"
kill -TERM "$PROGRAM_PID"
program_wait_exit 10 || fail "SIGTERM did not end --idle"
echo "PASS"
