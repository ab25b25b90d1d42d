#!/usr/bin/env bash
# Several monitors. Wine's virtual desktop and Xvfb give Wine one monitor;
# an X server of this test's own (Xorg with the dummy video driver, started
# as root and ended by its pid) gives it real ones through RandR, and a Wine
# prefix of its own without the virtual desktop sees them (kept in the build
# folder, made on the first run).
#
# Layout A: a 1024x768 monitor left of the 1280x800 primary, its top 100
# pixels higher, so it lies at negative coordinates (-1024,-100). Layout B:
# the same monitor right of the primary and 200 pixels lower. On each:
# ollindra.scr snows on both monitors, and nowhere else; Escape starts a strip
# across each monitor at once, each moving down its own monitor to its
# bottom; the saver ends with exit code 0 and both monitors show what they
# showed before it started.
#
# Then a monitor switched off and on again while the saver runs (Wine tells
# its programs nothing of such a change): within seconds each monitor still
# there shows snow of its own inside its own rectangle, and a second Escape
# during the exit wipe still leaves the screen as it was before the start.
SCR_OWN_WINE=1
source "$(dirname "$0")/scr_harness.sh" "$@"
BUILD=$(cd "$(dirname "$SCR")/../.." && pwd)
XORG_DIR=$BUILD/xorg-monitors
mkdir -p "$XORG_DIR"

# --- The X server and the Wine prefix ------------------------------------------
xserver_start_dummy_xorg || fail "no X server of several monitors"
xrandr --addmode DUMMY1 1024x768
wine_use_prefix "$BUILD/wineprefix-monitors"
wine_prefix_ensure || fail "no Wine prefix of the test's own"

ROOT='#204060'  # the root window's colour: the desktop behind the snow

# layout PRIMARY_X,PRIMARY_Y SECOND_X,SECOND_Y: the two monitors' places in
# the X screen; the primary's corner becomes Windows' (0, 0). Wine reads the
# monitors when its server starts, so it starts afresh; the first program
# with windows (the probe) starts Wine's desktop process, before the saver.
# Wine reads the server's current RandR state without asking it to look at
# its outputs again; a monitor just switched on shows there only once some
# client has asked (seen: Wine then lists the primary alone), so xrandr asks
# before Wine starts.
layout() {
  wine_server_stop
  wineserver -w 2>/dev/null || true
  xrandr --output DUMMY0 --mode 1280x800 --pos "${1/,/x}" --primary --output DUMMY1 --mode 1024x768 --pos "${2/,/x}"
  xrandr >/dev/null
  xsetroot -solid "$ROOT"
  wine_server_start
  timeout 60 wine "$PROBE" monitors </dev/null >/dev/null 2>&1 || true
}

# pixels_in PICTURE WxH+X+Y: pixels of that part of the picture unlike the
# root colour.
pixels_in() {
  convert "$1" -crop "$2" +repage "$WORK/part.png"
  pixels_unlike "$WORK/part.png" "$ROOT"
}

# snow_on_both NAME PX PY SX SY: within 30 s a screenshot ($file) shows
# snow on the 1280x800 monitor at X (PX, PY) and on the 1024x768 one at
# (SX, SY), and none outside them.
snow_on_both() {
  local name=$1 px=$2 py=$3 sx=$4 sy=$5
  local deadline=$((SECONDS + 30)) onPrimary=0 onSecond=0
  while :; do
    file=$(shot "$name-snow")
    onPrimary=$(pixels_in "$file" "1280x800+$px+$py")
    onSecond=$(pixels_in "$file" "1024x768+$sx+$sy")
    [ "$onPrimary" -gt 2000 ] && [ "$onSecond" -gt 2000 ] && break
    [ $SECONDS -lt $deadline ] || fail "$name: snow on the primary $onPrimary pixels, on the second $onSecond"
    sleep 0.2
  done
  local total
  total=$(pixels_unlike "$file" "$ROOT")
  [ "$total" -eq $((onPrimary + onSecond)) ] ||
    fail "$name: $((total - onPrimary - onSecond)) pixels drawn outside the monitors"
  echo "$name: snow on the primary $onPrimary pixels, on the second $onSecond"
}

# run_layout NAME PRIMARY_X,PRIMARY_Y SECOND_X,SECOND_Y: the X screen's parts
# outside both monitors are the strips left and right of the shorter one.
run_layout() {
  local name=$1 primary=$2 second=$3
  layout "$primary" "$second"
  local px=${primary%,*} py=${primary#*,} sx=${second%,*} sy=${second#*,}
  # Windows' coordinates of the second monitor: relative to the primary.
  local wx=$((sx - px)) wy=$((sy - py))
  local monitors
  monitors=$(probe monitors)
  [ "$monitors" = "monitor 0,0 1280x800 primary=1
monitor $wx,$wy 1024x768 primary=0" ] || fail "$name: Wine lists the monitors as:
$monitors
and xrandr has: $(xrandr | grep ' connected')"

  reg_quiet_defaults Fast=42 Size=10 Algorithm=1
  local before
  before=$(shot "$name-before")
  saver_start /s
  probe wait-window OllindraSaver 20000 >/dev/null || fail "$name: no saver window"
  local info
  info=$(probe info)
  grep -qxF "rect=459,408" <<<"$info" || fail "$name: the saver window is not on the primary: $info"

  # Snow on both monitors within a few seconds, each inside its monitor.
  snow_on_both "$name" "$px" "$py" "$sx" "$sy"
  cp "$file" "$XORG_DIR/snow-$name.png"  # kept, to be looked at

  # Escape: a strip per monitor, each across its monitor, down to its bottom.
  local strips
  strips=$(probe strips 10000 --before Escape) || fail "$name: Escape started no wipe"
  echo "$strips"
  grep -qxF "strips=2" <<<"$strips" || fail "$name: want two strips"
  local line left width first last wantLeft wantTop wantWidth wantHeight
  while read -r line; do
    left=$(field left "$line")
    width=$(field width "$line")
    first=$(field first "$line")
    last=$(field last "$line")
    if [ "$left" = 0 ]; then
      wantTop=0 wantWidth=1280 wantHeight=800
    else
      [ "$left" = "$wx" ] || fail "$name: a strip at x=$left, on neither monitor"
      wantTop=$wy wantWidth=1024 wantHeight=768
    fi
    [ "$width" = "$wantWidth" ] && [ "$(field height "$line")" = 10 ] || fail "$name: strip size: $line"
    # On a busy machine the probe may first see a strip a few steps down.
    [ "$first" -ge "$wantTop" ] && [ "$first" -le $((wantTop + 200)) ] || fail "$name: strip start: $line"
    # Likewise it may miss the last steps, each on the screen for 30 ms
    # (seen: the last sighting 30 px short); where each strip ends exactly is
    # checked on the simulated desktop.
    [ "$last" -ge $((wantTop + wantHeight - 100)) ] || fail "$name: a strip stopped before its monitor's bottom: $line"
    [ "$(field downward_steps_of_10 "$line")" = 1 ] || fail "$name: a strip did not move down in steps of 10"
  done < <(grep '^strip ' <<<"$strips")
  saver_expect_exit 20 "$name: after the wipe"

  local after changed
  after=$(shot "$name-after")
  changed=$({ compare -metric AE "$before" "$after" null: 2>&1 || true; } | awk '{ print int($1) }')
  [ "$changed" -eq 0 ] || fail "$name: $changed pixels differ from the picture before the saver started"
  echo "$name: both monitors as before"
}

# new_snow_in NAME BEFORE AFTER WxH+X+Y: every pixel that changed from
# BEFORE to AFTER lies in that rectangle, and some changed both near its
# left edge and near its right edge: the snow drawn meanwhile is laid out
# across that monitor (not slid off one of its edges) and lands nowhere else.
new_snow_in() {
  local name=$1 w h x y total inside band edge
  read -r w h x y <<<"$(tr 'x+' '  ' <<<"$4")"
  compare "$2" "$3" -compose src -highlight-color white -lowlight-color black "$WORK/changed.png" 2>/dev/null || true
  total=$(pixels_unlike "$WORK/changed.png" black)
  convert "$WORK/changed.png" -crop "$4" +repage "$WORK/changed-part.png"
  inside=$(pixels_unlike "$WORK/changed-part.png" black)
  [ "$total" -eq "$inside" ] || fail "$name: $((total - inside)) pixels changed outside the monitor at $4"
  for edge in left right; do
    band="100x$h+$x+$y"
    [ "$edge" = right ] && band="100x$h+$((x + w - 100))+$y"
    convert "$WORK/changed.png" -crop "$band" +repage "$WORK/changed-part.png"
    [ "$(pixels_unlike "$WORK/changed-part.png" black)" -gt 0 ] ||
      fail "$name: no new snow within 100 pixels of the $edge edge of the monitor at $4"
  done
  echo "$name: $total pixels of new snow, all on the monitor at $4, from its left edge to its right"
}

# expect_heal NAME WIDTH...: the change is found by itself and every monitor
# that is left is wiped: one strip per monitor, of these widths.
expect_heal() {
  local name=$1 strips widths
  shift
  strips=$(probe strips 15000) || fail "$name: no wipe after the change: the saver did not see it"
  widths=$(grep '^strip ' <<<"$strips" | while read -r line; do field width "$line"; done | sort -n | xargs)
  [ "$widths" = "$*" ] || fail "$name: strips of widths '$widths' after the change, want '$*':
$strips"
  echo "$name: found within seconds, one strip per monitor ($widths)"
}

run_layout left-higher 1024,100 0,0
run_layout right-lower 0,0 1280,200

# --- A monitor switched off and on while the saver runs ----------------------
# The second monitor left of and above the primary, so the primary's corner
# in Windows' coordinates moves on the X screen when the second one goes.
# Wine may list the primary alone for a moment after a layout (see layout()):
# asked again, and once more laid out, before the test gives up.
layout 1024,100 0,0
two="monitor 0,0 1280x800 primary=1
monitor -1024,-100 1024x768 primary=0"
tries=0
until [ "$(probe monitors)" = "$two" ]; do
  tries=$((tries + 1))
  [ $tries -lt 20 ] || fail "unplug: Wine lists $(probe monitors)"
  if [ $tries = 10 ]; then layout 1024,100 0,0; else sleep 1; fi
done
reg_quiet_defaults Fast=42 Size=10 Algorithm=1
saver_start /s
probe wait-window OllindraSaver 20000 >/dev/null || fail "unplug: no saver window"
snow_on_both unplug-before 1024 100 0 0

xrandr --output DUMMY1 --off
xrandr >/dev/null
primary=$(xrandr | sed -nE 's/^DUMMY0 connected primary ([0-9]+x[0-9]+\+[0-9]+\+[0-9]+).*/\1/p')
echo "unplug: the primary is now at $primary of the X screen $(xdpyinfo | awk '/dimensions:/ { print $2 }')"
expect_heal unplug 1280
first=$(shot unplug-after-wipe)
sleep 4
second=$(shot unplug-later)
cp "$second" "$XORG_DIR/snow-unplugged.png"
new_snow_in unplugged "$first" "$second" "$primary"

# (xrandr moved the primary to the X screen's corner; back to the start.)
xrandr --output DUMMY0 --pos 1024x100 --output DUMMY1 --mode 1024x768 --pos 0x0
xrandr >/dev/null
expect_heal replug 1024 1280
snow_on_both replugged 1024 100 0 0
cp "$file" "$XORG_DIR/snow-replugged.png"

# A second Escape while the exit wipe runs, with a few rows of snow on each
# monitor: the saver ends at once, the strips near the top, and the screen
# is repainted: nothing of the snow stays.
sleep 3
echo "before the second Escape: $(pixels_unlike "$(shot before-second-escape)" "$ROOT") pixels of snow"
probe post-key Escape
probe wait-window OllindraStrip 10000 >/dev/null || fail "replugged: Escape started no wipe"
probe post-key Escape
saver_expect_exit 10 "a second Escape"
deadline=$((SECONDS + 5))
while left=$(pixels_unlike "$(shot after-second-escape)" "$ROOT"); [ "$left" -gt 0 ]; do
  [ $SECONDS -lt $deadline ] || break
  sleep 0.2
done
cp "$WORK/after-second-escape.png" "$XORG_DIR/after-second-escape.png"
[ "$left" -eq 0 ] || fail "a second Escape: $left pixels of snow left on the screen"
echo "a second Escape during the exit wipe: the screen as before the start"
echo "PASS: several monitors: snow on each, a strip per monitor, the exit, the screen as before; a monitor off and on again healed; a second Escape leaves a clean screen"
