#!/usr/bin/env bash
# ollindra-wayland on KDE Plasma's compositor (kwin_wayland --virtual, two
# outputs at scale 1.5): snow on both, drawn in the outputs' own pixels
# through the fractional scale (1920x1200 for 1280x800), and Escape wipes it
# and ends it with exit 0. Then --idle, which KWin tells through
# ext_idle_notifier_v1: snow after the idle time, wiped by Escape, again
# after the next idle. KWin offers neither screencopy nor the virtual
# keyboard: its screenshots come from its D-Bus screenshot interface (which
# it grants to the helper through a desktop file), its keys from its fake
# input (ollindra-kwin-helper). KWin runs as the test's user, with a session
# bus, a runtime folder and settings of its own.
#   usage: bash kwin.sh OLLINDRA_WAYLAND PROBE KWIN_HELPER
source "$(dirname "$0")/wayland_harness.sh" "$@"
HELPER=$(readlink -f "${TEST_ARGS[0]}")
command -v kwin_wayland >/dev/null || fail "kwin_wayland is not installed (Debian: kwin-wayland)"

export XDG_RUNTIME_DIR="$WORK/run" XDG_DATA_HOME="$WORK/data" XDG_CACHE_HOME="$WORK/cache" XDG_CONFIG_HOME="$WORK/config"
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME/applications" "$XDG_CACHE_HOME" "$XDG_CONFIG_HOME"
chmod 700 "$XDG_RUNTIME_DIR"

session_bus_start

# KWin grants its screenshots to programs whose desktop file asks for them.
cat >"$XDG_DATA_HOME/applications/ollindra-kwin-helper.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=ollindra-kwin-helper
Exec=$HELPER
NoDisplay=true
X-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2
DESKTOP
kbuildsycoca5 --noincremental >"$WORK/sycoca.log" 2>&1 || fail "kbuildsycoca5: $(tail -3 "$WORK/sycoca.log")"

# Its fake input (the helper's keys) it grants to anyone with this set.
KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 kwin_wayland --virtual --output-count 2 --width 1280 --height 800 \
  --scale 1.5 --no-lockscreen --socket wayland-ollindra </dev/null >"$WORK/kwin.log" 2>&1 &
KWIN_PID=$!
on_exit 'stop_pid "$KWIN_PID" 10'
kwin_up() {
  kill -0 "$KWIN_PID" 2>/dev/null || fail "KWin ended at start: $(tail -5 "$WORK/kwin.log")"
  [ -S "$XDG_RUNTIME_DIR/wayland-ollindra" ] && "$HELPER" shot Virtual-0 "$WORK/up.png" >/dev/null 2>&1
}
wait_until 60 "KWin" kwin_up
export WAYLAND_DISPLAY=wayland-ollindra

kshot() {  # NAME OUTPUT: a screenshot at $WORK/NAME.png, kept like shot's
  "$HELPER" shot "$2" "$WORK/$1.png" >/dev/null
  if [ -n "${OLLINDRA_WAYLAND_SHOTS:-}" ]; then
    mkdir -p "$OLLINDRA_WAYLAND_SHOTS"
    cp "$WORK/$1.png" "$OLLINDRA_WAYLAND_SHOTS/$TEST_NAME-$1.png"
  fi
}
# KWin's virtual outputs show no wallpaper: the desktop is black.
snow_on() { kshot now "$1"; [ "$(probe count "$WORK/now.png" 000000 | cut -d' ' -f3)" -gt "$2" ]; }

WAYLAND_DEBUG=client program_start -fast 50 -seed 3
for output in Virtual-0 Virtual-1; do
  wait_until 30 "snow on $output" snow_on "$output" 5000
  kshot "snow-$output" "$output"
  read -r w h n < <(probe count "$WORK/snow-$output.png" 000000)
  [ "$w $h" = "1920 1200" ] || fail "$output: a picture of $w x $h"
  echo "$output: $w x $h, $n pixels of snow"
done
grep -q 'preferred_scale(180)' "$WORK/program.err" || fail "KWin gave no fractional scale of 1.5"
grep -q 'create_buffer(new id wl_buffer@[0-9]*, 0, 1920, 1200, 7680, 0)' "$WORK/program.err" ||
  fail "no buffer in the outputs' own pixels"
grep -q 'set_destination(1280, 800)' "$WORK/program.err" || fail "no viewport onto 1280x800"

"$HELPER" key 1
program_wait_exit 20 || fail "Escape: the program did not end within 20 s"
[ "$PROGRAM_RC" = 0 ] || fail "Escape: exit code $PROGRAM_RC"
! grep -q '^ollindra-wayland:' "$WORK/program.err" || fail "the program said: $(grep '^ollindra-wayland:' "$WORK/program.err")"
for output in Virtual-0 Virtual-1; do
  kshot "after-$output" "$output"
  [ "$(probe count "$WORK/after-$output.png" 000000 | cut -d' ' -f3)" -eq 0 ] || fail "$output: snow left after the exit"
done
echo "Escape: wiped, exit 0, nothing left"

# The idle time is longer than the exit wipe (120 bands of 30 ms at this
# scale), so the wait between two snows is seen.
clear_on() { kshot now "$1"; [ "$(probe count "$WORK/now.png" 000000 | cut -d' ' -f3)" -eq 0 ]; }
program_start --idle 8 -fast 50 -seed 3
told() { grep -q 'the snow comes after 8 s idle (told by ext_idle_notifier_v1)' "$WORK/program.err"; }
wait_until 10 "--idle's start" told
for output in Virtual-0 Virtual-1; do wait_until 20 "snow on $output after the idle time" snow_on "$output" 5000; done
"$HELPER" key 1
wait_until 15 "the exit wipe" clear_on Virtual-0
program_running || fail "--idle ended after the exit wipe: $(cat "$WORK/program.err")"
wait_until 20 "snow again after the next idle" snow_on Virtual-1 5000
kshot "idle-again" Virtual-1
echo "--idle: snow after 8 s (ext_idle_notifier_v1), wiped by Escape, again after the next idle"
echo "PASS"
