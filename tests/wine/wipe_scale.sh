#!/usr/bin/env bash
# The exit wipe at 200 % (192 DPI): the strip is 20 pixels high and moves
# down 20 pixels at a step, from the top to the bottom of the screen, so it
# takes half the steps it takes at 100 %. (At 96 DPI, run_and_exit.sh
# checks the 10-pixel strip.) The scale is the prefix's (LogPixels), read
# when its server starts: the test sets it, restarts the server, and puts
# the scale back (and restarts the server again) however it ends.
source "$(dirname "$0")/scr_harness.sh" "$@"

USER_KEY='HKCU\Control Panel\Desktop'
MACHINE_KEY='HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts'

# The scale as it was: the user's value was missing, the machine's 96.
user_had=$(reg query "$USER_KEY" /v LogPixels >/dev/null 2>&1 && echo 1 || echo 0)
put_back_scale() {
  if [ "$user_had" = 0 ]; then reg delete "$USER_KEY" /v LogPixels /f >/dev/null 2>&1 || true; fi
  reg add "$MACHINE_KEY" /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1 || true
  [ "$user_had" = 1 ] && reg add "$USER_KEY" /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1
  wine_server_restart
}
on_exit put_back_scale

reg_quiet_defaults
reg add "$USER_KEY" /v LogPixels /t REG_DWORD /d 192 /f >/dev/null
reg add "$MACHINE_KEY" /v LogPixels /t REG_DWORD /d 192 /f >/dev/null
wine_server_restart

saver_start /s
probe wait-window OllindraSaver 20000 >/dev/null || fail "no saver window"
sleep 1  # some snow first
track=$(probe strip-track 10000 --before Escape) || fail "Escape started no wipe"
echo "$track"
grep -qF 'screen=1280x800 strip=1280x20 ' <<<"$track" || fail "want a 1280 x 20 strip at 192 DPI"
[ "$(field first "$track")" = 0 ] || fail "the strip did not start at the top"
[ "$(field downward_steps_of_height "$track")" = 1 ] || fail "the strip did not move down in steps of its height"
[ "$(field last "$track")" -ge 800 ] || fail "the strip stopped before the bottom"
[ "$(field last_with_saver "$track")" -ge 780 ] || fail "the saver ended before the wipe reached the bottom"
# Steps of 20 from 0 to 780 or 800: at most 41 positions (a busy machine may
# miss one), against 81 at 96 DPI.
positions=$(field positions "$track")
[ "$positions" -ge 20 ] && [ "$positions" -le 41 ] || fail "want at most 41 positions of the strip, saw $positions"
saver_expect_exit 20 "Escape at 192 DPI"
echo "PASS: at 192 DPI the strip is 20 pixels high and wipes in steps of 20"
