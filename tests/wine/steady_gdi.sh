#!/usr/bin/env bash
# A run at the fastest speed and the largest flakes, over many wipes: the
# saver's GDI objects, windows and memory stay level. Argument: seconds to
# watch (CI keeps it short; docs/developing.md gives the long measurement).
source "$(dirname "$0")/scr_harness.sh" "$@"
seconds=${TEST_ARGS[0]:-40}

reg_dwords Size=20 Algorithm=12 Transparent=10 Fast=50 Color_s=3 Key_Exit=0 Rands_Algorithm=1
SAVER_TIMEOUT=$((seconds + 120)) saver_start /s
probe wait-window OllindraSaver 20000 >/dev/null || fail "no saver window"
PROBE_TIMEOUT=$((seconds + 60)) probe monitor "$seconds" 1000 >"$WORK/samples" ||
  fail "the monitor failed: $(cat "$WORK/samples")"
cat "$WORK/samples"
probe key Escape
saver_expect_exit 30 "Escape"

# The figures once warm: from the second wipe on, when every kind of object
# the saver makes (strips, their DCs, the system brush of their colour) has
# been made once. A sample may catch a tick with a DC or a GDI+ temporary in
# hand, so the level of a stretch of samples is its minimum.
# Wine keeps the DCs it hands out in a cache that grows to the most ever in
# use at once (a DC, its region and a bitmap: +3 when a wipe first overlaps
# more drawing than before); that can still happen in the second wipe. A
# leak grows on with the wipes, so the test fails when the GDI level rises
# from the first third of the run to the second and again to the last.
read -r warm wipes gdi1 gdi2 gdi3 gdi_hi win_hi priv1 priv2 < <(awk -F, '
  /^[0-9]+,/ && $7 >= 2 { n++; wipes = $7; gdi[n] = $2; win[n] = $4; priv[n] = $6 }
  function level(a, from, to,   i, lo) {
    lo = a[from]
    for (i = from; i <= to; i++) if (a[i] < lo) lo = a[i]
    return lo
  }
  END {
    t = int(n / 3); h = int(n / 2); ghi = 0; whi = 0
    for (i = 1; i <= n; i++) { if (gdi[i] > ghi) ghi = gdi[i]; if (win[i] > whi) whi = win[i] }
    print n + 0, wipes + 0, level(gdi, 1, t) + 0, level(gdi, t + 1, 2 * t) + 0, level(gdi, 2 * t + 1, n) + 0,
          ghi + 0, whi + 0, level(priv, 1, h) + 0, level(priv, h + 1, n) + 0
  }' "$WORK/samples")

[ "$warm" -ge 9 ] || fail "only $wipes wipes in $seconds s (too few samples after the second)"
[ "$gdi2" -le "$gdi1" ] || [ "$gdi3" -le "$gdi2" ] || fail "GDI objects grow: levels $gdi1, $gdi2, $gdi3"
[ "$gdi_hi" -le $((gdi1 + 10)) ] || fail "GDI objects pile up within a tick: up to $gdi_hi over $gdi1"
# Windows: the application and saver windows, Wine's IME window, a strip.
[ "$win_hi" -le 4 ] || fail "windows pile up: up to $win_hi"
[ "$priv2" -le $((priv1 + 512)) ] || fail "private memory grows: level $priv1 KB, then $priv2 KB"
echo "PASS: level over $wipes wipes: GDI objects $gdi1, $gdi2, $gdi3 (peak $gdi_hi), windows <= $win_hi," \
     "private memory $priv1 KB then $priv2 KB"
