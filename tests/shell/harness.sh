# Sourced first by every test script (through the Wine or the X11 test
# harness, or directly):
#   strict mode, and a command that fails outside the test's own checks
#   named with its file and line;
#   fail MESSAGE            FAIL: MESSAGE on the error output, exit 1
#   WORK                    a folder of the test's own, removed at the end
#   TEST_NAME               the script's name without .sh
#   on_exit COMMAND         COMMAND (a string, evaluated) runs when the test
#                           ends, however it ends: the last registered first
#   wait_until SECONDS WHAT COMMAND...
#                           polls COMMAND until it succeeds, or fails with
#                           WHAT; a test's `wait_guard WHAT`, when defined,
#                           runs between two looks and may fail early (the
#                           program under test has ended, say); with
#                           WAIT_WHY=FILE, the failure tells FILE's words
#                           (what COMMAND saw last)
#   expect_exit PID SECONDS CODE WHAT ERRFILE
#                           the test's child PID ends within SECONDS with
#                           CODE (EXIT_CODE) and wrote nothing to ERRFILE, or
#                           the test fails with WHAT
# and tests/shell/process.sh. Commands given to on_exit must not exit: one
# that does leaves those registered before it undone.
set -Eeuo pipefail
# (Only in the test's own shell: a command substitution may let a command fail.)
trap '_harness_rc=$? _harness_line=$LINENO; if [ "$BASH_SUBSHELL" -eq 0 ]; then
  echo "FAIL: $(basename "${BASH_SOURCE[0]}"):$_harness_line: \"$BASH_COMMAND\" exited with $_harness_rc" >&2; fi' ERR
source "$(dirname "${BASH_SOURCE[0]}")/process.sh"

TEST_NAME=$(basename "$0" .sh)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/ollindra-$TEST_NAME.XXXXXX")
_HARNESS_EXIT=()

on_exit() { _HARNESS_EXIT+=("$*"); }

_harness_exit() {
  local rc=$? i
  for ((i = ${#_HARNESS_EXIT[@]} - 1; i >= 0; i--)); do
    eval "${_HARNESS_EXIT[i]}" || true
  done
  rm -rf "$WORK"
  exit $rc
}
trap _harness_exit EXIT
# Bash runs no EXIT trap when a signal ends it: Ctrl+C or a kill would leave
# the test's servers running.
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

wait_until() {
  local seconds=$1 what=$2 deadline
  shift 2
  deadline=$((SECONDS + seconds))
  until "$@"; do
    [ $SECONDS -lt $deadline ] || fail "$what: not within $seconds s${WAIT_WHY:+ ($(cat "$WAIT_WHY" 2>/dev/null))}"
    if declare -F wait_guard >/dev/null; then wait_guard "$what"; fi
    sleep "${POLL_INTERVAL:-0.05}"
  done
}

expect_exit() {
  wait_exit "$1" "$2" || fail "$4: it did not end within $2 s"
  [ "$EXIT_CODE" = "$3" ] || fail "$4: exit code $EXIT_CODE, not $3 ($(cat "$5"))"
  [ ! -s "$5" ] || fail "$4: it said: $(cat "$5")"
}
