#!/usr/bin/env bash
# A first run (no settings key): the saver creates the key holding exactly
# the seven defaults as REG_DWORD values, and runs.
source "$(dirname "$0")/scr_harness.sh" "$@"

reg_clear
saver_start /s
probe wait-window OllindraSaver 20000 >/dev/null || fail "no saver window"

expected="Algorithm REG_DWORD 0xc
Color_s REG_DWORD 0x0
Fast REG_DWORD 0x2a
Key_Exit REG_DWORD 0x0
Rands_Algorithm REG_DWORD 0x0
Size REG_DWORD 0x2
Transparent REG_DWORD 0xa"
actual=$(reg_values)
[ "$actual" = "$expected" ] || fail "the key holds:
$actual
expected:
$expected"

probe key Escape
saver_expect_exit 30 "Escape"
echo "PASS: first run wrote the seven defaults"
