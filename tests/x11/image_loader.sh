#!/usr/bin/env bash
# The image loader seen from the hack, with a stand-in loader first on PATH
# and a window named by XSCREENSAVER_WINDOW as the daemon would: the loader
# gets the window and a pixmap; the hack answers SIGTERM while the loader
# runs and ends it; a loader that fails, or has not ended within its time,
# leaves the snow to fall on black. A window too wide for the server to
# give its picture a pixmap (BadAlloc) gets no loader: a line says so and
# the snow falls on black.
source "$(dirname "$0")/hack_harness.sh" "$@"
mkdir -p "$WORK/bin" "$WORK/home"
cat >"$WORK/bin/xscreensaver-getimage" <<'LOADER'
#!/bin/sh
echo "$*" >"$LOADER_ARGS"
case "$LOADER_DOES" in
  hang) exec sleep 600 ;;
  *) exit 1 ;;
esac
LOADER
chmod 755 "$WORK/bin/xscreensaver-getimage"
printf 'grabDesktopImages: True\nchooseRandomImages: False\n' >"$WORK/home/.xscreensaver"

xvfb_start 800x600
"$PROBE" window 800x600 >"$WORK/window.id" &
WINDOW_PID=$!
on_exit 'stop_pid "$WINDOW_PID"'
wait_until 10 "the probe's window" test -s "$WORK/window.id"
window=$(cat "$WORK/window.id")

# The stand-in loader that hangs: a sleep, the hack's child.
loader_pid() { pgrep -x -P "$HACK_PID" sleep || true; }
loader_running() { [ -n "$(loader_pid)" ]; }

# hack_under_daemon DOES: the hack as the daemon starts it, the loader doing DOES.
hack_under_daemon() {
  rm -f "$WORK/loader.args"
  PATH="$WORK/bin:$PATH" HOME="$WORK/home" XSCREENSAVER_WINDOW="$window" LOADER_DOES=$1 \
    LOADER_ARGS="$WORK/loader.args" hack_start -root -fast 50 -size 20 -seed 3
}

# A loader that hangs: SIGTERM ends the hack at once, and the loader with it.
hack_under_daemon hang
wait_until 10 "the loader to run" loader_running
stuck=$(loader_pid)
read -r arg_window arg_pixmap <"$WORK/loader.args"
[ "$((arg_window))" = "$((window))" ] || fail "the loader got window $arg_window, not $window"
[[ "$arg_pixmap" =~ ^0x[0-9a-f]+$ ]] && [ "$((arg_pixmap))" != "$((window))" ] ||
  fail "the loader got no pixmap of its own: '$arg_pixmap'"
bright_none "$window" || fail "snow before the image is in"
kill -TERM "$HACK_PID"
hack_expect_exit 5 143 "SIGTERM while the loader runs"
kill -0 "$stuck" 2>/dev/null && fail "the loader (pid $stuck) outlives the hack"
echo "loader running: SIGTERM ends the hack and the loader"

# A loader that fails, or one that hangs past its time: black under the snow.
convert -size 800x600 xc:black "$WORK/black.ppm"
for does in fail hang; do
  hack_under_daemon "$does"
  wait_until 30 "snow with a loader that does '$does'" bright_over "$window" 500
  probe snap "$window" "$WORK/snow.ppm"
  keep_shot "$does" "$WORK/snow.ppm"
  unlike=$(compare -metric AE "$WORK/black.ppm" "$WORK/snow.ppm" null: 2>&1 || true)
  [ "$unlike" -lt 240000 ] || fail "loader '$does': $unlike of 480000 pixels are not black"
  loader_running && fail "loader '$does': the loader still runs with the snow"
  kill -TERM "$HACK_PID"
  hack_wait_exit 5 || fail "the hack did not end on SIGTERM"
  [ ! -s "$WORK/hack.err" ] || fail "loader '$does': the hack said: $(cat "$WORK/hack.err")"
  echo "loader that does '$does': snow on black, $unlike pixels not black"
done
# 40000 pixels wide: more than a pixmap may have, so the server refuses it.
stop_pid "$WINDOW_PID"
"$PROBE" window 40000x300 >"$WORK/wide.id" &
WINDOW_PID=$!
wait_until 10 "the probe's wide window" test -s "$WORK/wide.id"
window=$(cat "$WORK/wide.id")
hack_under_daemon fail
said() { grep -q "the X server has no room for the picture (40000x300); the snow falls on black" "$WORK/hack.err"; }
wait_until 30 "a line on the refused pixmap" said
# (The window lies mostly off the screen, so no grab shows its snow.)
sleep 1
hack_running || fail "the wide window: the hack ended ($(cat "$WORK/hack.err"))"
[ ! -e "$WORK/loader.args" ] || fail "the loader ran without a pixmap"
[ "$(wc -l <"$WORK/hack.err")" = 1 ] || fail "the wide window: more was said: $(cat "$WORK/hack.err")"
kill -TERM "$HACK_PID"
hack_wait_exit 5 || fail "the hack did not end on SIGTERM"
echo "a pixmap the server refuses: no loader, a line, snow on black"
echo "PASS"
