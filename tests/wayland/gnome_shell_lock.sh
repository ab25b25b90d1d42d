#!/usr/bin/env bash
# By hand: what GNOME Shell's own lock does to the snow. Prints, rather than
# checks, what the program costs beneath the lock, as the cost scripts do.
# The shell runs with a stand-in for GNOME's display manager (it offers its
# lock screen only then) and a keyboard held all along, as a real one is;
# it is locked through org.gnome.ScreenSaver's Lock and unlocked through
# SetActive false (no password was asked for yet, so none is needed).
#  1. the snow running, then the lock: is it shown, does it keep the
#     keyboard, how many frame callbacks and CPU ticks in 5 s beneath it,
#     and what shows after unlocking;
#  2. --idle whose time comes while the lock is up: the same.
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
frames() { grep -c 'wl_callback@[0-9]*\.done' "$WORK/program.err" || true; }
keyboard() { grep -o 'wl_keyboard@[0-9]*\.\(enter\|leave\)' "$WORK/program.err" | tail -1 | cut -d. -f2; }
# beneath NAME: five seconds of the program beneath the lock, told.
beneath() {
  local f0 t0 f1 t1
  f0=$(frames) t0=$(cpu_ticks "$PROGRAM_PID")
  sleep 5
  f1=$(frames) t1=$(cpu_ticks "$PROGRAM_PID")
  gshot "$1"
  echo "$1: $((f1 - f0)) frame callbacks and $((t1 - t0)) CPU ticks in 5 s; the keyboard's last: $(keyboard);" \
    "$(like "$1" 000000) of $((1280 * 800)) pixels black"
}
after_unlock() {
  unlock
  sleep 2
  gshot "$1"
  echo "$1: the keyboard's last: $(keyboard); $(like "$1" 000000) pixels black," \
    "$(like "$1" $WINDOW) of the user's window; program running: $(program_running && echo yes || echo no)"
}

WAYLAND_DEBUG=client program_start -fast 50 -seed 3
wait_until 30 "the snow drawn" drawn
lock
beneath locked-snow
after_unlock unlocked-snow
kill -TERM "$PROGRAM_PID"
program_wait_exit 10 || fail "SIGTERM did not end the snow"

"$HELPER" key 61
WAYLAND_DEBUG=client program_start --idle 10 -fast 50 -seed 3
lock
made() { grep -q 'get_toplevel' "$WORK/program.err"; }
wait_until 40 "the idle time beneath the lock" made
sleep 2
beneath locked-idle
after_unlock unlocked-idle
echo "DONE"
