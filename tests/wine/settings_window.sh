#!/usr/bin/env bash
# Settings mode (/c): the settings window over the live saver. It appears
# with its caption, styles and controls, centred with its lower edge 50
# pixels above the bottom of the screen, holding the keyboard focus on its
# first track bar while the invisible saver window snows behind it. A moved
# track bar (by a drag or by an arrow key) lays out anew and starts a wipe;
# "Save Settings" writes the seven values; "Close" keeps the window up until
# the exit wipe has reached the bottom, and the program ends with exit code
# 0. Escape and the close box hide the window at once and end the program
# after the wipe; changes not saved are lost. Escape on the saver window
# itself only wipes.
source "$(dirname "$0")/scr_harness.sh" "$@"

CAPTION="Ollindra Screensaver Settings"

# value NAME TEXT: the value of a "NAME=value" line.
value() { sed -nE "s/^$1=//p" <<<"$2"; }

expect_lines() {  # what, text, wanted lines...
  local what=$1 text=$2 want
  shift 2
  for want in "$@"; do
    grep -qxF -- "$want" <<<"$text" || fail "$what: want $want, have:
$text"
  done
}

expect_full_wipe() {  # what, strip-track output
  local height
  height=$(field screen "$2" | cut -dx -f2)
  [ "$(field downward_steps_of_10 "$2")" = 1 ] || fail "$1: the strip did not move down in steps of 10: $2"
  [ "$(field last "$2")" -ge "$height" ] || fail "$1: the strip stopped before the bottom: $2"
}

# --- The window as it appears ----------------------------------------------------
reg_quiet_defaults
saver_start /c
probe form-wait "$CAPTION" 20000 >/dev/null || fail "no settings window"
probe wait-window OllindraSaver 5000 >/dev/null || fail "no saver window behind the settings window"

info=$(probe form-info "$CAPTION")
expect_lines "settings window" "$info" "caption=$CAPTION" class=OllindraSettings client=416x241 visible=1 \
  titlebar=1 sysmenu=1 minbox=0 maxbox=0 sizable=0 topmost=1 background=btnface \
  "owner=Ollindra Screensaver" foreground=1 focus=1
screen=$(value screen "$info")
size=$(value size "$info")
left=$(( ${screen%x*} / 2 - ${size%x*} / 2 ))
top=$(( ${screen#*x} - ${size#*x} - 50 ))
[ "$(value rect "$info")" = "$left,$top" ] || fail "placed at $(value rect "$info"), want $left,$top ($size on $screen)"
echo "window: $size at $left,$top on $screen"

# The saver window is still there behind it, invisible, without the focus.
expect_lines "saver window" "$(probe info)" visible=1 topmost=1 layered=1 colorkey=1 key=ffffff focus=0

# In tab order (z-order), each at its place inside the 8-pixel border, the
# bars showing the stored settings (Size 2, Algorithm 0, Transparent 10,
# Fast 0, Color_s 0), high enough for their thumbs; captions that need more
# room than their boxes have it ("Random" pushed along by "Algorithm"). The
# bars' read-outs come after them all, each right of its bar, showing the
# setting.
controls=$(probe form-controls "$CAPTION")
expected="1 msctls_trackbar32 rect=208,33,180x26 tabstop=1 range=0..12 pos=0 line=1 page=2 tics=13 horz=1 bottom=1 text=
2 msctls_trackbar32 rect=8,33,180x26 tabstop=1 range=0..20 pos=2 line=1 page=2 tics=21 horz=1 bottom=1 text=
3 msctls_trackbar32 rect=8,173,180x26 tabstop=1 range=1..10 pos=10 line=1 page=2 tics=10 horz=1 bottom=1 text=
4 msctls_trackbar32 rect=8,103,180x26 tabstop=1 range=0..50 pos=0 line=1 page=2 tics=51 horz=1 bottom=1 text=
5 Button rect=16,208,80x25 tabstop=1 type=button text=UpScreen
6 Button rect=108,208,110x25 tabstop=1 type=button text=Save Settings
7 Button rect=312,208,75x25 tabstop=1 type=button text=Close
8 msctls_trackbar32 rect=208,103,180x26 tabstop=1 range=0..10 pos=0 line=1 page=2 tics=11 horz=1 bottom=1 text=
9 Button rect=216,172,161x15 tabstop=1 type=checkbox lefttext=0 checked=0 text=Exit - Any Key / Esc
10 Button rect=310,8,80x17 tabstop=1 type=checkbox lefttext=1 checked=0 text=Random
11 Static rect=16,8,34x20 tabstop=0 text=Size
12 Static rect=216,8,71x20 tabstop=0 text=Algorithm
13 Static rect=16,78,34x20 tabstop=0 text=Fast
14 Static rect=216,78,41x20 tabstop=0 text=Color
15 Static rect=16,148,89x20 tabstop=0 text=Transparent
16 Static rect=388,33,20x21 tabstop=0 text=0
17 Static rect=188,33,20x21 tabstop=0 text=2
18 Static rect=188,173,20x21 tabstop=0 text=10
19 Static rect=188,103,20x21 tabstop=0 text=0
20 Static rect=388,103,20x21 tabstop=0 text=0"
[ "$controls" = "$expected" ] || fail "controls:
$controls"

# The snow falls behind the window.
learn_desktop
base=$(pixels_unlike "$(shot base)" "$DESKTOP")
wait_for_snow $((base + 200)) 30 >/dev/null || fail "no snow behind the settings window"

# --- A drag of the Size bar: a new layout and a wipe; the snow goes on --------------
moved=$(probe form-track "$CAPTION" 2 12) || fail "cannot move the Size bar"
[ "$moved" = "pos=12 wipe=1" ] || fail "the Size bar: $moved"
grep -qx '17 Static .* text=12' <<<"$(probe form-controls "$CAPTION")" || fail "the Size read-out does not show 12"
probe wait-gone OllindraStrip 10000 >/dev/null || fail "the Size bar's wipe did not end"
saver_running || fail "the program ended after a wipe of the settings window"
learn_desktop
base=$(pixels_unlike "$(shot base)" "$DESKTOP")
wait_for_snow $((base + 200)) 30 >/dev/null || fail "no snow after the Size bar's wipe"

# --- An arrow key on the focused first bar (Algorithm) moves it by one -------------
# (The probe presses it itself, so the strip cannot come before it looks;
# it first waits up to 5 s for the saver window to take the foreground,
# which in settings mode it never does.)
track=$(probe strip-track 30000 --before 39) || fail "the Right key started no wipe"  # Right
expect_full_wipe "the Right key" "$track"
grep -q '^1 .* pos=1 ' <<<"$(probe form-controls "$CAPTION")" || fail "the Right key did not move the Algorithm bar"
echo "Right key: $track"

# --- The check boxes and "Save Settings" ----------------------------------------------
probe form-click "$CAPTION" "Random" || fail "no Random box"
probe form-click "$CAPTION" "Exit - Any Key / Esc" || fail "no Exit box"
probe form-click "$CAPTION" "Save Settings" || fail "no Save Settings button"
saved="Algorithm REG_DWORD 0x1
Color_s REG_DWORD 0x0
Fast REG_DWORD 0x0
Key_Exit REG_DWORD 0x1
Rands_Algorithm REG_DWORD 0x1
Size REG_DWORD 0xc
Transparent REG_DWORD 0xa"
deadline=$((SECONDS + 15))
until [ "$(reg_values)" = "$saved" ]; do
  [ $SECONDS -ge $deadline ] && fail "Save Settings wrote:
$(reg_values)"
  sleep 0.2
done
grep -q 'checked=1 text=Random$' <<<"$(probe form-controls "$CAPTION")" || fail "the Random box is not checked"

# --- "Close": the window stays up during the exit wipe, then the program ends --------
# The click left the focus on "Save Settings"; Tab moves it to "Close",
# and Enter presses that. (Tab, Shift+Tab and Escape come from X through
# xdotool, at once; the probe's key waits for the saver window to take the
# foreground first.)
expect_lines "after the click" "$(probe form-info "$CAPTION")" focus=6
xdotool key Tab
expect_lines "Tab" "$(probe form-info "$CAPTION")" focus=7
probe strip-track 30000 --before Enter >"$WORK/track" &
tracker=$!
probe wait-window OllindraStrip 30000 >/dev/null || fail "Close started no wipe"
expect_lines "during the exit wipe" "$(probe form-info "$CAPTION")" visible=1
wait $tracker || fail "Close: the wipe was not followed"
track=$(cat "$WORK/track")
expect_full_wipe "Close" "$track"
height=$(field screen "$track" | cut -dx -f2)
[ "$(field last_with_saver "$track")" -ge $((height - 10)) ] || fail "the program ended before the wipe reached the bottom: $track"
saver_expect_exit 20 "Close"
echo "Close: $track"

# --- Escape: hidden at once; the program ends after the wipe; nothing saved ----------
saver_start /c
probe form-wait "$CAPTION" 20000 >/dev/null || fail "no settings window (second run)"
expect_lines "second run" "$(probe form-controls "$CAPTION")" \
  "2 msctls_trackbar32 rect=8,33,180x26 tabstop=1 range=0..20 pos=12 line=1 page=2 tics=21 horz=1 bottom=1 text="
# Tab and Shift+Tab move the focus in tab order.
xdotool key Tab
expect_lines "Tab" "$(probe form-info "$CAPTION")" focus=2
xdotool key shift+Tab
expect_lines "Shift+Tab" "$(probe form-info "$CAPTION")" focus=1
[ "$(probe form-track "$CAPTION" 5 7)" = "pos=7 wipe=1" ] || fail "the Color bar started no wipe"
[[ "$(probe form-track "$CAPTION" 4 50)" == "pos=50 "* ]] || fail "cannot move the Fast bar"
probe wait-gone OllindraStrip 10000 >/dev/null || fail "the Color bar's wipe did not end"
xdotool key Escape
probe form-wait-hidden "$CAPTION" 1500 >/dev/null || fail "Escape did not hide the window at once"
saver_running || fail "the program ended before its exit wipe"
saver_expect_exit 20 "Escape"
[ "$(reg_values)" = "$saved" ] || fail "changes not saved reached the registry:
$(reg_values)"

# --- Escape on the saver window only wipes; the close box ends the program ----------
saver_start /c
probe form-wait "$CAPTION" 20000 >/dev/null || fail "no settings window (third run)"
probe post-key Escape
track=$(probe strip-track 10000) || fail "Escape on the saver window started no wipe"
expect_full_wipe "Escape on the saver window" "$track"
sleep 1
saver_running || fail "Escape on the saver window ended settings mode"
expect_lines "after the saver's wipe" "$(probe form-info "$CAPTION")" visible=1
probe form-close "$CAPTION" || fail "no window to close"
probe form-wait-hidden "$CAPTION" 1500 >/dev/null || fail "the close box did not hide the window at once"
saver_running || fail "the program ended before its exit wipe (close box)"
saver_expect_exit 20 "the close box"
echo "PASS: settings window"
