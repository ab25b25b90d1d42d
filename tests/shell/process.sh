# Sourced: waiting with a deadline, and ending a process by its pid. No
# state and no `fail`: usable from a test (tests/shell/harness.sh sources
# it) and from a script of scripts/ alike, with `set -e` or without.
#   process_running PID              the process is there and has not ended
#   process_ended PID                the opposite
#   poll_until SECONDS COMMAND...    true once COMMAND is, false after SECONDS
#   wait_for_path SECONDS TEST PATH [PID]
#                                    true once `test TEST PATH` holds (-s a file
#                                    with something in it, -S a socket...), false
#                                    after SECONDS or once PID, which was to make
#                                    it, has ended
#   wait_exit PID SECONDS            waits for this shell's child PID to end and
#                                    sets EXIT_CODE; false while it still runs
#                                    after SECONDS
#   stop_pid PID [GRACE]             SIGTERM, GRACE seconds (5), then SIGKILL
# POLL_INTERVAL (seconds, default 0.05) is the pause between two looks.

# A zombie (ended, its parent has not reaped it yet) counts as ended: a
# daemon's helper may leave one behind for a while.
process_running() {
  local state
  [ -n "${1:-}" ] || return 1
  state=$(sed -n 's/^State:[[:space:]]*\([A-Z]\).*/\1/p' "/proc/$1/status" 2>/dev/null) || return 1
  [ -n "$state" ] && [ "$state" != Z ] && [ "$state" != X ]
}

process_ended() { ! process_running "$1"; }

poll_until() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep "${POLL_INTERVAL:-0.05}"
  done
}

wait_for_path() {
  local deadline=$((SECONDS + $1)) op=$2 path=$3 pid=${4:-}
  until test "$op" "$path"; do
    # Once the maker has ended the path comes no more: one last look.
    if [ -n "$pid" ] && ! process_running "$pid"; then
      test "$op" "$path"
      return
    fi
    [ $SECONDS -lt $deadline ] || return 1
    sleep "${POLL_INTERVAL:-0.05}"
  done
}

# (Not to be called in a $(...) subshell, which cannot wait for this
# shell's child.)
wait_exit() {
  poll_until "$2" process_ended "$1" || return 1
  EXIT_CODE=0
  wait "$1" || EXIT_CODE=$?
}

# Quiet and true for a pid that has ended already, or none. A child of this
# shell is reaped (its status is not kept). A process that outlives even
# SIGKILL for 5 s (stuck in the kernel) is left, false, rather than waited
# for without end.
stop_pid() {
  local pid=${1:-} grace=${2:-5}
  [ -n "$pid" ] || return 0
  if process_running "$pid"; then
    kill -TERM "$pid" 2>/dev/null || true
    if ! poll_until "$grace" process_ended "$pid"; then
      kill -KILL "$pid" 2>/dev/null || true
      poll_until 5 process_ended "$pid" || return 1
    fi
  fi
  wait "$pid" 2>/dev/null || true
}
