#!/usr/bin/env bash
# Bad command lines exit 2 with a message and the usage; no Wayland display
# (none named, or one that is not there) exits 1 with a message saying so;
# --help and --version exit 0. No compositor is needed.
source "$(dirname "$0")/wayland_harness.sh" "$@"
export XDG_RUNTIME_DIR=$WORK

expect() {  # CODE MESSAGE ARGS...: the program exits CODE and says MESSAGE on its error output
  local code=$1 message=$2 rc=0
  shift 2
  "$PROGRAM" "$@" </dev/null >"$WORK/out" 2>"$WORK/err" || rc=$?
  [ "$rc" = "$code" ] || fail "$*: exit code $rc, not $code ($(cat "$WORK/err"))"
  grep -qF -- "$message" "$WORK/err" || fail "$*: said $(head -3 "$WORK/err")"
}

for args in "-size big|-size: 'big' is not a whole number" "-bogus|unknown option '-bogus'" \
            "--outputs|-outputs needs a value" "--outputs=,DP-1|--outputs: ',DP-1' has an empty output name" \
            "-algorithm nine|-algorithm: 'nine' is neither a number nor one of" "stray|unexpected argument 'stray'" \
            "--help=1|-help takes no value" "-random=yes|-random takes no value"; do
  IFS='|' read -r words message <<<"$args"
  read -ra words <<<"$words"
  WAYLAND_DISPLAY=wayland-0 expect 2 "ollindra-wayland: $message" "${words[@]}"
  grep -q '^Usage: ollindra-wayland' "$WORK/err" || fail "${words[*]}: no usage after the message"
done
echo "bad options: exit 2 with the message and the usage"

env -u WAYLAND_DISPLAY -u WAYLAND_SOCKET bash -c "$(declare -f expect fail); PROGRAM='$PROGRAM' WORK='$WORK' expect 1 \
  'ollindra-wayland: no Wayland display: WAYLAND_DISPLAY is not set' -fast 50"
WAYLAND_DISPLAY=wayland-none expect 1 "ollindra-wayland: cannot connect to the Wayland display 'wayland-none'"
echo "no display: exit 1 with a message"

rc=0
env -u WAYLAND_DISPLAY "$PROGRAM" --help >"$WORK/help" 2>&1 || rc=$?
[ "$rc" = 0 ] || fail "--help: exit code $rc"
for option in "-size N" "-algorithm NAME|N" "-any-key, -no-any-key" "-seed N" "--outputs NAME,NAME" "--version"; do
  grep -qF -- "$option" "$WORK/help" || fail "--help does not list $option"
done
echo "PASS"
