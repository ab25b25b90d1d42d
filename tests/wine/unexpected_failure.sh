#!/usr/bin/env bash
# A failure nothing expected, in a handler of the running saver (an
# exception from the key handler, std::bad_alloc from a snow tick): the
# boundary at the window procedure catches it, every monitor is repainted,
# the screen-saver-running flag is cleared, one error box names the failure,
# and the program ends with exit code 1.
#
# The screen is looked at while the box is up, outside the box: the program
# still lives, so Wine's virtual desktop is there (it goes soon after the
# last program ends) and must show exactly what it showed before the start,
# its plain colour.
#
# The fault is planted by ollindra-faulty.scr (tests/wine/fault), the same
# saver over a layer that fails where OLLINDRA_TEST_FAULT says; the product
# must not know that variable at all.
source "$(dirname "$0")/lib.sh" "$@"
FAULTY=$(readlink -f "${TEST_ARGS[0]}")

! grep -qa OLLINDRA_TEST_FAULT "$SCR" || fail "ollindra.scr knows the test's fault variable"

flag() { probe saver-running | sed -nE 's/^running=//p'; }

# unlike_around PICTURE L T W H: how many pixels outside that rectangle are
# not the desktop's colour.
unlike_around() {
  local out="${1%.png}-around.png"
  convert "$1" -fill "$DESKTOP" -draw "rectangle $2,$3 $(($2 + $4 - 1)),$(($3 + $5 - 1))" "$out"
  pixels_unlike "$out" "$DESKTOP"
}

# fault | what the box names
cases="key|a fault the test planted in a key (window OllindraSaver, message 0x0100)
tick|out of memory (window OllindraDispatcher, message 0x0113)"

while IFS='|' read -r fault named; do
  reg_quiet_defaults Fast=42
  [ "$(flag)" = 0 ] || fail "$fault: the flag is set before the start"
  export OLLINDRA_TEST_FAULT=$fault
  product=$SCR
  SCR=$FAULTY saver_start /s
  SCR=$product
  unset OLLINDRA_TEST_FAULT
  probe wait-window OllindraSaver 20000 >/dev/null || fail "$fault: no saver window"
  # The desktop is one colour, the picture before the start.
  learn_desktop
  wait_for_snow 0 20 >/dev/null || fail "$fault: no flake appeared"
  [ "$(flag)" = 1 ] || fail "$fault: the flag is not set while the saver runs"

  probe key A
  rect=$(probe wait-window '#32770' 20000) || fail "$fault: no error box"
  read -r _ left top width height <<<"$rect"
  # The repaint comes from the windows beneath, in their own time.
  deadline=$((SECONDS + 5))
  while changed=$(unlike_around "$(shot "box-$fault")" "$left" "$top" "$width" "$height"); [ "$changed" -gt 0 ]; do
    [ $SECONDS -lt $deadline ] || fail "$fault: $changed pixels around the box unlike the desktop"
    sleep 0.2
  done
  [ "$(flag)" = 0 ] || fail "$fault: the flag is still set while the box shows"

  box=$(probe box "Ollindra Screensaver" 20000) || fail "$fault: no error box ($box)"
  text=$(sed -nE 's/^text=//p' <<<"$box")
  [ "$text" = "The screen saver had to stop: $named." ] || fail "$fault: the box says \"$text\""
  grep -qx "icon=1 ok=1 cancel=0" <<<"$box" || fail "$fault: not an OK box with an icon: $box"
  saver_wait_exit 20 || fail "$fault: the saver did not end after the box"
  [ "$SAVER_RC" = 1 ] || fail "$fault: exit code $SAVER_RC"
  [ "$(flag)" = 0 ] || fail "$fault: the flag is set after the end"
  echo "ok: $fault -> \"$text\", exit code 1, the screen as before the start, the flag cleared"
done <<<"$cases"
echo "PASS: an unexpected failure leaves a clean desktop"
