#!/usr/bin/env bash
# A run at the fastest speed and the largest flakes, over several wipes: the
# saver's GDI objects, windows and memory stay level. Argument: seconds to
# watch (CI keeps it short; the README gives the long measurement).
source "$(dirname "$0")/lib.sh" "$@"
seconds=${TEST_ARGS[0]:-40}

reg_dwords Size=20 Algorithm=12 Transparent=10 Fast=50 Color_s=3 Key_Exit=0 Rands_Algorithm=1
saver_start /s
probe wait-window OllindraSaver 20000 >/dev/null || fail "no saver window"
PROBE_TIMEOUT=$((seconds + 60)) probe monitor "$seconds" 1000 >"$WORK/samples" || fail "the monitor failed: $(cat "$WORK/samples")"
cat "$WORK/samples"
probe key Escape
saver_expect_exit 30 "Escape"

# The figures once warm: from the second wipe on, when every kind of object
# the saver makes (strips, their DCs, the system brush of their colour) has
# been made once and Wine's DC cache is full.
read -r warm wipes gdi_lo gdi_hi win_hi priv_lo priv_hi < <(awk -F, '
  /^[0-9]+,/ && $7 >= 2 {
    n++; wipes = $7
    if (n == 1 || $2 < glo) glo = $2; if (n == 1 || $2 > ghi) ghi = $2
    if ($4 > whi) whi = $4
    if (n == 1 || $6 < plo) plo = $6; if (n == 1 || $6 > phi) phi = $6
  }
  END { print n + 0, wipes + 0, glo + 0, ghi + 0, whi + 0, plo + 0, phi + 0 }' "$WORK/samples")

[ "$warm" -ge 5 ] || fail "only $wipes wipes in $seconds s (too few samples after the second)"
# GDI objects: level (a strip's DCs come and go within one of its ticks).
[ $((gdi_hi - gdi_lo)) -le 2 ] || fail "GDI objects drift: $gdi_lo..$gdi_hi"
# Windows: the application and saver windows, Wine's IME window, a strip.
[ "$win_hi" -le 4 ] || fail "windows pile up: up to $win_hi"
# Private memory: level within 1 MB.
[ $((priv_hi - priv_lo)) -le 1024 ] || fail "private memory grows: $priv_lo..$priv_hi KB"
echo "PASS: steady over $wipes wipes: GDI objects $gdi_lo..$gdi_hi, windows <= $win_hi, private $priv_lo..$priv_hi KB"
