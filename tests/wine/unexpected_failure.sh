#!/usr/bin/env bash
# A failure nothing expected in a handler of the running saver (an exception
# from the key handler, std::bad_alloc from a snow tick): the boundary at the
# window procedure catches it, every monitor is repainted, the
# screen-saver-running flag is cleared, one error box names the failure, and
# the program ends with exit code 1. A handler that ends in std::terminate
# gets the same repaint and flag as the program's last act (exit code 3,
# abort's). Strip windows the system will not make: Escape's wipe repaints
# each monitor at once instead and the saver ends as designed, with 0.
# Either way the screen then shows exactly what it showed before the start,
# and already does while the box is up.
#
# The fault is planted by ollindra-faulty.scr (tests/wine/fault), the same
# saver over a layer that fails where OLLINDRA_TEST_FAULT says; the product
# must not know that variable at all.
source "$(dirname "$0")/scr_harness.sh" "$@"
FAULTY=$(readlink -f "${TEST_ARGS[0]}")

! grep -qa OLLINDRA_TEST_FAULT "$SCR" || fail "ollindra.scr knows the test's fault variable"

# Wine's virtual desktop goes soon after the last program with a window
# ends: a hidden window of the probe's keeps it, so the screen after the
# saver's end can be looked at.
timeout 600 wine "$PROBE" hold 590000 </dev/null >/dev/null 2>&1 &
HOLD_PID=$!
on_exit 'stop_pid "$HOLD_PID"'
deadline=$((SECONDS + 20))
until [ "$(background_of "$(shot desktop-up)")" != "#000000" ]; do
  [ $SECONDS -lt $deadline ] || fail "the virtual desktop did not come up"
  sleep 0.2
done

flag() { probe saver-running | sed -nE 's/^running=//p'; }

# unlike PICTURE BEFORE [L T W H]: how many pixels differ, that rectangle
# (the error box) left out of both.
unlike() {
  local a=$1 b=$2
  if [ $# -gt 2 ]; then
    local box="rectangle $3,$4 $(($3 + $5 - 1)),$(($4 + $6 - 1))"
    convert "$1" -fill black -draw "$box" "${1%.png}-out.png"
    convert "$2" -fill black -draw "$box" "${2%.png}-out.png"
    a="${1%.png}-out.png" b="${2%.png}-out.png"
  fi
  { compare -metric AE "$a" "$b" null: 2>&1 || true; } | awk '{ print int($1) }'
}

# until_like NAME BEFORE [L T W H]: waits until a screenshot is like BEFORE
# (the repaint comes from the windows beneath, in their own time).
until_like() {
  local name=$1 before=$2 changed deadline=$((SECONDS + 5))
  shift 2
  while changed=$(unlike "$(shot "$name")" "$before" "$@"); [ "$changed" -gt 0 ]; do
    [ $SECONDS -lt $deadline ] || fail "$name: $changed pixels unlike the screen before the start"
    sleep 0.2
  done
}

# fault | the key pressed | exit code | what the box names ("-": no box)
cases="key|A|1|a fault the test planted in a key (window OllindraSaver, message 0x0100)
tick|A|1|out of memory (window OllindraDispatcher, message 0x0113)
terminate|A|3|-
strip|Escape|0|-"

while IFS='|' read -r fault key code named; do
  reg_quiet_defaults Fast=42
  [ "$(flag)" = 0 ] || fail "$fault: the flag is set before the start"
  before=$(shot "before-$fault")
  export OLLINDRA_TEST_FAULT=$fault
  product=$SCR
  SCR=$FAULTY saver_start /s
  SCR=$product
  unset OLLINDRA_TEST_FAULT
  probe wait-window OllindraSaver 20000 >/dev/null || fail "$fault: no saver window"
  learn_desktop
  wait_for_snow 0 20 >/dev/null || fail "$fault: no flake appeared"
  [ "$(flag)" = 1 ] || fail "$fault: the flag is not set while the saver runs"

  probe key "$key"
  if [ "$named" != - ]; then
    rect=$(probe wait-window '#32770' 20000) || fail "$fault: no error box"
    read -r _ left top width height <<<"$rect"
    until_like "box-$fault" "$before" "$left" "$top" "$width" "$height"
    [ "$(flag)" = 0 ] || fail "$fault: the flag is still set while the box shows"
    box=$(probe box "Ollindra Screensaver" 20000) || fail "$fault: no error box ($box)"
    text=$(sed -nE 's/^text=//p' <<<"$box")
    [ "$text" = "The screen saver had to stop: $named." ] || fail "$fault: the box says \"$text\""
    grep -qx "icon=1 ok=1 cancel=0" <<<"$box" || fail "$fault: not an OK box with an icon: $box"
  fi
  saver_wait_exit 20 || fail "$fault: the saver did not end"
  [ "$SAVER_RC" = "$code" ] || fail "$fault: exit code $SAVER_RC, expected $code"
  [ "$(flag)" = 0 ] || fail "$fault: the flag is set after the end"
  until_like "after-$fault" "$before"
  echo "ok: $fault -> ${text:-no box}, exit code $code, the screen as before the start, the flag cleared"
  text=""
done <<<"$cases"
echo "PASS: an unexpected failure leaves a clean desktop"
