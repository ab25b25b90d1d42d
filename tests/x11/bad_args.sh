#!/usr/bin/env bash
# Bad command lines end with exit 2, a message naming the argument and the
# usage, before any window; --help lists every option with its default and
# ends with 0; no display is exit 1.
source "$(dirname "$0")/hack_harness.sh" "$@"
xvfb_start 640x480

# args | what the message says
cases=(
  "-size big|-size: 'big' is not a whole number"
  "-fast|-fast needs a value"
  "-bogus|unknown option '-bogus'"
  "-window-id zz|-window-id: 'zz' is not a window id"
  "-window-id 0|-window-id: '0' is no possible window id"
  "-random=yes|-random takes no value"
  "stray|unexpected argument 'stray'"
  "-algorithm spirals|-algorithm: 'spirals' is neither a number nor one of scatter, grid"
  "-color=Ice|-color: 'Ice' is neither a number nor one of white"
  "-delay 1ms|-delay: '1ms' is not a whole number"
  "-visual purple|-visual: 'purple' is no visual"
  "-geometry 640x|-geometry: '640x' is not WIDTHxHEIGHT"
  "-geometry 0x0|-geometry: '0x0' has no size"
  "-root -pair|-pair opens windows of its own; it has no meaning with -root"
  "-geometry 10x10 -window-id 0x200001|-geometry places the hack's own window"
  "-display|-display needs a value"
  "-fps=yes|-fps takes no value"
)
for entry in "${cases[@]}"; do
  args=${entry%%|*} said=${entry#*|}
  # shellcheck disable=SC2086 # the arguments are words
  rc=0; "$HACK" $args >"$WORK/out" 2>"$WORK/err" || rc=$?
  [ "$rc" = 2 ] || fail "'$args': exit code $rc"
  grep -qF -- "ollindra: $said" "$WORK/err" || fail "'$args': said $(head -1 "$WORK/err")"
  grep -q '^Usage: ollindra' "$WORK/err" || fail "'$args': no usage"
  [ ! -s "$WORK/out" ] || fail "'$args': wrote to standard output"
done
echo "bad options: exit 2 with their messages"

rc=0; XSCREENSAVER_WINDOW=nonsense "$HACK" -root 2>"$WORK/err" || rc=$?
[ "$rc" = 2 ] && grep -q "XSCREENSAVER_WINDOW: 'nonsense'" "$WORK/err" || fail "a bad XSCREENSAVER_WINDOW: $rc $(cat "$WORK/err")"
rc=0; XSCREENSAVER_WINDOW=0x7ffff00 "$HACK" -root 2>"$WORK/err" || rc=$?
[ "$rc" = 2 ] && grep -q "there is no window 0x7ffff00" "$WORK/err" || fail "a missing XSCREENSAVER_WINDOW: $rc $(cat "$WORK/err")"
rc=0; DISPLAY=:65000 "$HACK" -root 2>"$WORK/err" || rc=$?
[ "$rc" = 1 ] && grep -q "cannot open display ':65000'" "$WORK/err" || fail "no display: $rc $(cat "$WORK/err")"
rc=0; "$HACK" -root -display :65001 2>"$WORK/err" || rc=$?
[ "$rc" = 1 ] && grep -q "cannot open display ':65001'" "$WORK/err" || fail "-display: $rc $(cat "$WORK/err")"
echo "bad windows: exit 2; no display: exit 1"

"$HACK" --help >"$WORK/help"
for line in "-size N .*(0..20, default 2)" "-algorithm NAME|N .*(0..12, default 12 = masked)" \
            "-transparent N .*(1..10, default 10)" "-fast N .*(0..50, default 42)" \
            "-color NAME|N .*(0..10, default 0 = white)" "-random, -no-random .*(default: -no-random)" \
            "-any-key, -no-any-key .*(default: -no-any-key)" "-seed N" "-root" "-window-id ID" \
            "-display NAME" "-fps" "-delay US" "-mono" "-visual NAME, -install" "-pair" "-geometry WxH+X+Y"; do
  grep -q -- "$line" "$WORK/help" || fail "--help lacks $line"
done
echo "PASS"
