#!/usr/bin/env bash
# The hack at its fastest with the largest flakes and random patterns, over
# many wipes: its X resources (windows, GCs, pixmaps, pictures, pixmap
# bytes, as the server's X-Resource extension counts them, read by xrestop)
# and its memory stay level. Argument: seconds to watch (CI keeps it short;
# docs/developing.md gives the long run).
source "$(dirname "$0")/hack_harness.sh" "$@"
seconds=${TEST_ARGS[0]:-30}
xvfb_start 1024x768

hack_start -window -fast 50 -size 20 -random -color 3
wait_until 10 "the window" own_window >/dev/null
win=$(own_window)

# One line a second: windows GCs pixmaps pictures pixmap-bytes rss-KB strip
sample() {
  # xrestop pads the pid: "( PID: 1904 )".
  xrestop -b -m 1 | awk -v pid="$HACK_PID" '
    /^[0-9]+ - / { mine = $0 ~ ("PID: *" pid " ") }
    mine && $1 == "windows" { w = $3 } mine && $1 == "GCs" { g = $3 } mine && $1 == "pixmaps" { p = $3 }
    mine && $1 == "pictures" { q = $3 } mine && $1 == "pixmap" && $2 == "bytes" { b = $4 }
    END { printf "%s %s %s %s %s", w, g, p, q, b }'
  echo " $(awk '/^VmRSS/ { print $2 }' "/proc/$HACK_PID/status") $(probe strip "$win")"
}
: >"$WORK/samples"
strips=0
end=$((SECONDS + seconds))
while [ $SECONDS -lt $end ]; do
  hack_running || fail "the hack ended: $(cat "$WORK/hack.err")"
  line=$(sample)
  [[ $line =~ ^([0-9]+ ){6} ]] || fail "no figures for the hack (pid $HACK_PID) from xrestop: '$line'"
  echo "$line" >>"$WORK/samples"
  sleep 1
done
wipes_seen=$(grep -c 'top=' "$WORK/samples" || true)
cat "$WORK/samples"
press "$win" Escape
hack_expect_exit 10 0 "Escape after the run"

# Levels: the highest count of each resource in the first third (the first
# wipes make every kind of object once) against the last third; memory by
# its lowest level in each half, as a sample may catch a sprite in hand.
read -r grew detail < <(awk '
  { n++; for (i = 1; i <= 6; i++) v[n, i] = $i }
  END {
    t = int(n / 3); names = "windows GCs pixmaps pictures pixmap-bytes"
    split(names, name, " ")
    for (i = 1; i <= 5; i++) {
      a = 0; b = 0
      for (k = 1; k <= t; k++) if (v[k, i] > a) a = v[k, i]
      for (k = n - t + 1; k <= n; k++) if (v[k, i] > b) b = v[k, i]
      if (b > a) { print 1, name[i] " grew from " a " to " b; exit }
      text = text name[i] " " a "->" b ", "
    }
    h = int(n / 2); m1 = v[1, 6]; m2 = v[h + 1, 6]
    for (k = 1; k <= h; k++) if (v[k, 6] < m1) m1 = v[k, 6]
    for (k = h + 1; k <= n; k++) if (v[k, 6] < m2) m2 = v[k, 6]
    if (m2 > m1 + 2048) { print 1, "memory grew from " m1 " KB to " m2 " KB"; exit }
    print 0, text "memory " m1 " KB -> " m2 " KB"
  }' "$WORK/samples")
[ "$(wc -l <"$WORK/samples")" -ge 9 ] || fail "too few samples"
[ "$wipes_seen" -ge 2 ] || fail "only $wipes_seen samples caught a wipe in $seconds s"
[ "$grew" = 0 ] || fail "$detail"
echo "PASS: level over $seconds s ($wipes_seen samples mid-wipe): $detail"
