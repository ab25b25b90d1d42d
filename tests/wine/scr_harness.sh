# Sourced by the Wine tests: the shared test harness (tests/shell/), and
# ollindra.scr and the probe run in a Wine prefix and display: the caller's
# when WINEPREFIX and DISPLAY are set (CI's, made by scripts/test.sh); else
# one of the build's own, ended at the end. Reads and writes the registry,
# and looks at root screenshots.
#   usage in a test: source scr_harness.sh "$@"   (args: ollindra.scr,
#   ollindra-probe.exe, then the test's own, left in TEST_ARGS)
# A test that needs a prefix and display of its own (another display scale,
# an X server of several monitors) sets SCR_OWN_WINE=1 before it sources
# this, then makes them with tests/shell/wine.sh (wine_start, or
# xserver_start_dummy_xorg with wine_use_prefix and wine_prefix_ensure); they
# are ended at the end.
source "$(dirname "${BASH_SOURCE[0]}")/../shell/harness.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../shell/wine.sh"

SCR=$(readlink -f "$1")
PROBE=$(readlink -f "$2")
shift 2
TEST_ARGS=("$@")
KEY='HKCU\Software\Ollindra'
SAVER_PID=""
OWN_WINE=""

# Registered first, so it runs last: the saver, then Wine's server and the
# display when they are the test's own.
_scr_harness_end() {
  stop_pid "$SAVER_PID" 20
  [ -z "$OWN_WINE" ] || wine_stop
}
on_exit _scr_harness_end

if [ -n "${SCR_OWN_WINE:-}" ]; then
  # Nothing of the caller's may be ended here, nor written to.
  unset WINEPREFIX DISPLAY
  OWN_WINE=1
elif [ -z "${WINEPREFIX:-}" ] || [ -z "${DISPLAY:-}" ]; then
  # Run by hand: a prefix and display of this build's own.
  OWN_WINE=1
  wine_start "$(cd "$(dirname "$SCR")/../.." && pwd)" || fail "no Wine to run the saver in"
fi

# The probe, with Wine's CRLF line ends removed.
probe() {
  timeout "${PROBE_TIMEOUT:-120}" wine "$PROBE" "$@" </dev/null 2>/dev/null | tr -d '\r'
  return "${PIPESTATUS[0]}"
}

reg() {
  timeout 60 wine reg "$@" </dev/null 2>/dev/null | tr -d '\r'
  return "${PIPESTATUS[0]}"
}

# reg_clear: no key at all. Like an import, a delete now and then fails in
# Wine for reasons of its own and says nothing: whether the key is gone is
# asked, and the delete made once more before a test goes on without it.
reg_clear() {
  local attempt
  for attempt in 1 2 3; do
    reg delete "$KEY" /f >/dev/null 2>&1 || true
    reg query "$KEY" >/dev/null 2>&1 || return 0
    echo "note: the key outlived reg delete ($attempt); once more" >&2
  done
  fail "the key could not be deleted: $(reg_values | tr '\n' ' ')"
}

# reg_import LINE...: a fresh key holding exactly the values of these .reg
# lines ("Name"=dword:0000002a, "Name"="text", "Name"=hex:01,02). One Wine
# start instead of one per value.
reg_import() {
  {
    printf 'Windows Registry Editor Version 5.00\r\n\r\n'
    printf '[-HKEY_CURRENT_USER\\Software\\Ollindra]\r\n\r\n'
    printf '[HKEY_CURRENT_USER\\Software\\Ollindra]\r\n'
    local line
    for line in "$@"; do printf '%s\r\n' "$line"; done
  } >"$WORK/settings.reg"
  # The import is how a test sets up, not what it tests: a failed one is
  # reported with Wine's words and made once more.
  local file="Z:${WORK//\//\\}\\settings.reg" said
  said=$(timeout 60 wine reg import "$file" </dev/null 2>&1 | tr -d '\r') && return 0
  echo "note: reg import failed (${said:-no message}); once more" >&2
  said=$(timeout 60 wine reg import "$file" </dev/null 2>&1 | tr -d '\r') ||
    fail "reg import failed twice: ${said:-no message}"
}

# reg_dwords NAME=VALUE...: a fresh key holding exactly these REG_DWORDs.
reg_dwords() {
  local lines=() pair
  for pair in "$@"; do lines+=("$(printf '"%s"=dword:%08x' "${pair%%=*}" "${pair#*=}")"); done
  reg_import "${lines[@]}"
}

# The settings with which every test starts unless it says otherwise: a
# fixed grid pattern, slow enough that no pattern completes during a test.
# Later NAME=VALUE arguments override earlier ones.
reg_quiet_defaults() {
  declare -A values=([Size]=2 [Algorithm]=0 [Transparent]=10 [Fast]=0 [Color_s]=0 [Key_Exit]=0 [Rands_Algorithm]=0)
  local pair args=()
  for pair in "$@"; do values[${pair%%=*}]=${pair#*=}; done
  for pair in Size Algorithm Transparent Fast Color_s Key_Exit Rands_Algorithm; do args+=("$pair=${values[$pair]}"); done
  reg_dwords "${args[@]}"
}

# The key's values, one "Name TYPE data" line each, sorted.
reg_values() {
  reg query "$KEY" | awk 'NF == 3 { print $1, $2, $3 }' | sort
}

# saver_start ARGS...: starts ollindra.scr in the background. SAVER_PID is
# the `timeout` that wraps it, which passes a kill on to it.
saver_start() {
  timeout "${SAVER_TIMEOUT:-300}" wine "$SCR" "$@" </dev/null >/dev/null 2>&1 &
  SAVER_PID=$!
}

# saver_running: the saver has not ended yet (bash reaps an ended
# background job at once and keeps its status for `wait`).
saver_running() { [ -n "$SAVER_PID" ] && kill -0 "$SAVER_PID" 2>/dev/null; }

# saver_wait_exit SECONDS: waits for the saver to end and sets SAVER_RC to
# its exit code; false when it still runs after SECONDS. (Not to be called in
# a $(...) subshell, which cannot wait for this shell's job.)
saver_wait_exit() {
  wait_exit "$SAVER_PID" "$1" || return 1
  SAVER_RC=$EXIT_CODE SAVER_PID=""
}

# saver_expect_exit SECONDS WHAT: the saver ends within SECONDS with code 0.
saver_expect_exit() {
  saver_wait_exit "$1" || fail "$2: the saver did not end"
  [ "$SAVER_RC" = 0 ] || fail "$2: exit code $SAVER_RC"
}

# A screenshot of the whole X screen.
shot() { import -window root "$WORK/$1.png"; echo "$WORK/$1.png"; }

# The picture's most frequent colour: the desktop behind the snow. (awk
# reads the whole list: a `head` would leave `sort` writing into a closed
# pipe, which pipefail turns into a failure.)
background_of() {
  convert "$1" -format '%c' histogram:info:- | sort -rn | awk 'NR == 1' |
    sed -E 's/.*(#[0-9A-Fa-f]{6}).*/\1/'
}

# How many pixels of the picture differ from colour $2. (compare's exit code
# says whether they differ, which is no failure here.)
pixels_unlike() {
  local size
  size=$(identify -format '%wx%h' "$1")
  { compare -metric AE "$1" -size "$size" "xc:$2" null: 2>&1 || true; } | awk '{ print int($1) }'
}

# wait_for_snow MIN SECONDS: waits until a screenshot shows more than MIN
# pixels that are not the desktop; prints that count.
wait_for_snow() {
  local min=$1 deadline=$((SECONDS + $2)) file count
  while :; do
    file=$(shot snow)
    count=$(pixels_unlike "$file" "$DESKTOP")
    if [ "$count" -gt "$min" ]; then echo "$count"; return 0; fi
    [ $SECONDS -ge $deadline ] && { echo "$count"; return 1; }
    sleep 0.1
  done
}

# The desktop colour, from a screenshot taken while only the saver's
# invisible windows are up. Call once the saver window exists.
learn_desktop() {
  DESKTOP=$(background_of "$(shot desktop)")
}

# field NAME LINE: the value of NAME=... in a probe line.
field() { sed -nE "s/.*(^| )$1=([^ ]*).*/\\2/p" <<<"$2"; }
