#!/usr/bin/env bash
# Settings mode (/c) at the display scales 100, 125, 150 and 200 % (96, 120,
# 144 and 192 DPI), over fast snow (Fast 50): the window's client area is
# its design's size times the scale; every caption fits its control in the
# captions' font at that scale; every slider's thumb is seen, where its
# position puts it; and the window's rectangle, caption and frame included,
# looks the same 2 s after it shows and after 15 s of snow around it, and
# while a wipe strip passes it. One picture per scale (the window and the snow around it) stays
# in the output folder.
#
# The scale is the Wine prefix's (LogPixels), read when its server starts,
# so the test runs in a prefix and on a display of its own, in the output
# folder, and restarts that prefix's server for each scale.
#   usage: settings_scale.sh ollindra.scr ollindra-probe.exe OUTPUT_FOLDER
set -Eeuo pipefail
OUT=$(realpath -m "$3")
mkdir -p "$OUT"
rm -f "$OUT"/*.png  # the pictures of an earlier run
SCR_OWN_WINE=1
source "$(dirname "$0")/scr_harness.sh" "$@"
wine_start "$OUT" || fail "no Wine prefix and display of the test's own"

CAPTION="Ollindra Screensaver Settings"
# The design with the read-outs right of the sliders, plus its 8-pixel
# border, at 96 DPI.
DESIGN_W=416 DESIGN_H=241

value() { sed -nE "s/^$1=//p" <<<"$2"; }
scaled() { echo $((($1 * $2 + 48) / 96)); }  # design pixels at a DPI, rounded
near() { [ $(($1 - $2)) -le $3 ] && [ $(($2 - $1)) -le $3 ]; }

# set_scale DPI SETTING=VALUE...: one registry import for the scale and the
# saver's settings (those of reg_quiet_defaults, with these changed), then
# this prefix's own server restarted, which reads the scale when it starts.
set_scale() {
  local dpi=$1 pair
  shift
  declare -A values=([Size]=2 [Algorithm]=0 [Transparent]=10 [Fast]=0 [Color_s]=0 [Key_Exit]=0 [Rands_Algorithm]=0)
  for pair in "$@"; do values[${pair%%=*}]=${pair#*=}; done
  {
    printf 'Windows Registry Editor Version 5.00\r\n\r\n'
    printf '[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n"LogPixels"=dword:%08x\r\n\r\n' "$dpi"
    printf '[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Hardware Profiles\\Current\\Software\\Fonts]\r\n'
    printf '"LogPixels"=dword:%08x\r\n\r\n' "$dpi"
    printf '[-HKEY_CURRENT_USER\\Software\\Ollindra]\r\n\r\n[HKEY_CURRENT_USER\\Software\\Ollindra]\r\n'
    for pair in Size Algorithm Transparent Fast Color_s Key_Exit Rands_Algorithm; do
      printf '"%s"=dword:%08x\r\n' "$pair" "${values[$pair]}"
    done
  } >"$WORK/scale.reg"
  timeout 60 wine reg import "Z:${WORK//\//\\}\\scale.reg" </dev/null >/dev/null 2>&1 || fail "$dpi DPI: reg import failed"
  wine_server_restart
}

# crop FILE WxH+X+Y OUT
crop() { convert "$1" -crop "$2" +repage "$3"; }

for dpi in 96 120 144 192; do
  # Thumbs at the ends and in the middle of their ranges.
  set_scale $dpi Size=10 Algorithm=0 Transparent=10 Fast=50 Color_s=5
  saver_start /c
  probe form-wait "$CAPTION" 20000 >/dev/null || fail "$dpi DPI: no settings window"
  sleep 2  # the first look: 2 s after the window shows
  first=$(shot "first-$dpi")
  start=$SECONDS
  # A wipe at once (Escape on the saver window, which in settings mode only
  # wipes): the strip changes nothing of the window while it passes.
  probe form-wipe-watch "$CAPTION" 10000 >"$WORK/watch" &
  watcher=$!
  sleep 0.3
  probe post-key Escape
  wait $watcher || fail "$dpi DPI: no wipe passed the window: $(cat "$WORK/watch")"
  [ "$(field differing "$(cat "$WORK/watch")")" = 0 ] || fail "$dpi DPI: the wipe showed over the window: $(cat "$WORK/watch")"

  info=$(probe form-info "$CAPTION")
  client=$(value client "$info")
  want_w=$(scaled $DESIGN_W $dpi) want_h=$(scaled $DESIGN_H $dpi)
  near "${client%x*}" "$want_w" 2 && near "${client#*x}" "$want_h" 2 ||
    fail "$dpi DPI: client area $client, want ${want_w}x$want_h"
  rect=$(value rect "$info") size=$(value size "$info")
  geometry="$size+${rect%,*}+${rect#*,}"

  fit=$(probe form-fit "$CAPTION" "Microsoft Sans Serif" "$(scaled 13 $dpi)" bold) ||
    fail "$dpi DPI: a caption does not fit:
$fit"

  thumbs=$(probe form-thumbs "$CAPTION") || fail "$dpi DPI: no track bars"
  while read -r n rest; do
    line="$n $rest"
    pos=$(field pos "$line") range=$(field range "$line") width=$(field width "$line")
    thumb=$(field thumb "$line") run=$(field run "$line") from=$(field from "$line") to=$(field to "$line")
    min=${range%..*} max=${range#*..}
    [ "$thumb" -ge "$(scaled 21 $dpi)" ] || fail "$dpi DPI: bar $n: a thumb $thumb long: $line"
    [ "$from" -ge 0 ] && [ $((run * 5)) -ge $((thumb * 3)) ] || fail "$dpi DPI: bar $n: no thumb seen: $line"
    centre=$(((from + to) / 2)) expected=$(((pos - min) * width / (max - min)))
    near $centre $expected $((width / 8)) || fail "$dpi DPI: bar $n: thumb at $centre, position says $expected: $line"
  done <<<"$thumbs"

  crop "$first" "$geometry" "$WORK/window-first.png"
  [ -n "${DESKTOP:-}" ] || DESKTOP=$(background_of "$first")
  # 15 s of snow at Fast 50 after the first look, with a look half way:
  # the more snow of the two counts (a wipe may just have cleared the
  # screen at one look).
  until [ $SECONDS -ge $((start + 8)) ]; do sleep 0.2; done
  middle=$(shot "middle-$dpi")
  until [ $SECONDS -ge $((start + 15)) ]; do sleep 0.2; done
  second=$(shot "second-$dpi")
  window_area=$((${size%x*} * ${size#*x})) snow=0
  for look in "$middle" "$second"; do
    seen=$(($(pixels_unlike "$look" "$DESKTOP") - window_area))
    [ $seen -gt $snow ] && snow=$seen
  done
  crop "$second" "$geometry" "$WORK/window-second.png"
  differ=$({ compare -metric AE "$WORK/window-first.png" "$WORK/window-second.png" null: 2>&1 || true; } |
    awk '{ print int($1) }')
  [ "$differ" = 0 ] || {
    cp "$first" "$second" "$OUT/"
    fail "$dpi DPI: $differ pixels of the window changed under the snow (pictures in $OUT)"
  }
  [ "$snow" -gt 5000 ] || fail "$dpi DPI: hardly any snow around the window ($snow pixels)"
  # The picture kept: the window and the snow around it.
  margin=$(scaled 60 $dpi)
  x0=$((${rect%,*} - margin)) y0=$((${rect#*,} - margin))
  [ $x0 -lt 0 ] && x0=0
  [ $y0 -lt 0 ] && y0=0
  crop "$second" "$((${size%x*} + 2 * margin))x$((${size#*x} + 2 * margin))+$x0+$y0" "$OUT/settings-$dpi.png"

  probe form-close "$CAPTION" || fail "$dpi DPI: no window to close"
  saver_expect_exit 30 "$dpi DPI: the close box"
  echo "$dpi DPI: client $client, window $geometry, $snow pixels of snow around it"
done
echo "PASS: settings window at every scale (pictures in $OUT)"
