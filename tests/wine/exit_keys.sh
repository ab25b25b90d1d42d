#!/usr/bin/env bash
# Which input starts the exit: with Key_Exit off only Escape does, with it on
# any key does; mouse movement and clicks never do. An exit is seen as the
# wipe strip that starts at once (the snow is slow enough that no pattern
# completes meanwhile) and then the program's end with exit code 0.
source "$(dirname "$0")/scr_harness.sh" "$@"

# Key_Exit  key     exits
cases="0 Escape yes
0 A no
0 Space no
1 A yes
1 Escape yes
1 Space yes"

while read -r key_exit key exits; do
  reg_quiet_defaults Key_Exit="$key_exit"
  saver_start /s
  probe wait-window OllindraSaver 20000 >/dev/null || fail "no saver window"
  probe key "$key"
  if [ "$exits" = yes ]; then
    probe wait-window OllindraStrip 10000 >/dev/null || fail "Key_Exit=$key_exit, $key: no wipe"
    saver_expect_exit 20 "Key_Exit=$key_exit, $key"
  else
    # Nothing may happen: no strip within a generous second and a half.
    ! probe wait-window OllindraStrip 1500 >/dev/null || fail "Key_Exit=$key_exit, $key started a wipe"
    saver_running || fail "Key_Exit=$key_exit, $key ended the saver"
    probe key Escape
    saver_expect_exit 20 "Escape after $key"
  fi
  echo "ok: Key_Exit=$key_exit, $key: exits=$exits"
done <<<"$cases"

# The mouse: moves and clicks over the saver window and elsewhere, nothing.
reg_quiet_defaults Key_Exit=1
saver_start /s
probe wait-window OllindraSaver 20000 >/dev/null || fail "no saver window"
xdotool mousemove 600 500 click 1 mousemove 100 100 click 1 mousemove 610 520 click 3
! probe wait-window OllindraStrip 1500 >/dev/null || fail "the mouse started a wipe"
saver_running || fail "the mouse ended the saver"
probe key Escape
saver_expect_exit 20 "Escape after the mouse"
echo "ok: the mouse does nothing"
echo "PASS: exit keys"
