# Sourced after tests/shell/harness.sh and tests/shell/test_user.sh, with an
# X server up: the real XScreenSaver daemon, run as the test user
# (test_user_setup first), blanking on command only.
#   xscreensaver_config [--append] [--program COMMAND] [LINE...]
#                          writes TEST_HOME/.xscreensaver (or adds to it):
#                          no timeout for half an hour, no lock, no fade, no
#                          splash, mode "one" of the first program; then each
#                          LINE ("grabDesktopImages: True"), then the program
#                          list of COMMAND alone
#   xscreensaver_start     the daemon, its words in XSCREENSAVER_LOG
#                          ($WORK/daemon.log); ended at the end of the test
#   xscreensaver_activate  blanks and waits for the daemon to start the hack
#   xscreensaver_stop      ends the daemon (which ends its hack)
#   HACK_PATTERN           what pgrep -f finds the hack's process by (set it)
#   hack_pids              the hack's processes, run as the test user
#   hack_gone              every hack process seen since the activation, and
#                          every one found now, has ended (a zombie that the
#                          daemon's helper leaves for a while counts as ended)
#   hack_said_nothing      fails when the hack wrote to the daemon's log
XSCREENSAVER_LOG=$WORK/daemon.log
XSCREENSAVER_PID=""
HACK_PATTERN=""
_XSCREENSAVER_HACKS=()

xscreensaver_config() {
  local file=$TEST_HOME/.xscreensaver program="" append=0
  [ "${1:-}" != --append ] || { append=1; shift; }
  [ "${1:-}" != --program ] || { program=$2; shift 2; }
  [ $append = 1 ] || : >"$file"
  {
    printf '%s\n' "timeout: 0:30:00" "lock: False" "fade: False" "unfade: False" "splash: False" \
      "mode: one" "selected: 0" "$@"
    # The daemon's list ends each entry with a literal \n.
    [ -z "$program" ] || printf 'programs: %s \\n\n' "$program"
  } >>"$file"
  [ ${#AS_USER[@]} -eq 0 ] || chown "$TEST_USER:" "$file"
}

_xscreensaver_up() { xscreensaver-command -time >/dev/null 2>&1; }

xscreensaver_start() {
  [ -z "$XSCREENSAVER_PID" ] || fail "the daemon runs already"
  as_test_user env DISPLAY="$DISPLAY" xscreensaver -no-splash -verbose </dev/null >"$XSCREENSAVER_LOG" 2>&1 &
  XSCREENSAVER_PID=$!
  [ -n "${_XSCREENSAVER_ON_EXIT:-}" ] || on_exit xscreensaver_stop
  _XSCREENSAVER_ON_EXIT=1
  wait_until 20 "the daemon" _xscreensaver_up
}

xscreensaver_stop() {
  [ -n "$XSCREENSAVER_PID" ] || return 0
  xscreensaver-command -exit >/dev/null 2>&1 || true
  poll_until 10 process_ended "$XSCREENSAVER_PID" || true
  stop_pid "$XSCREENSAVER_PID" 10 || true
  XSCREENSAVER_PID=""
}

hack_pids() { pgrep -u "$TEST_USER" -f -- "$HACK_PATTERN" || true; }
_hack_up() { [ -n "$(hack_pids)" ]; }

xscreensaver_activate() {
  [ -n "$HACK_PATTERN" ] || fail "xscreensaver_activate: no HACK_PATTERN"
  xscreensaver-command -activate >/dev/null
  wait_until 20 "the daemon to start the hack" _hack_up
  mapfile -t -O ${#_XSCREENSAVER_HACKS[@]} _XSCREENSAVER_HACKS < <(hack_pids)
}

hack_gone() {
  local pid
  for pid in "${_XSCREENSAVER_HACKS[@]}" $(hack_pids); do
    ! process_running "$pid" || return 1
  done
}

hack_said_nothing() {
  if grep -q '^ollindra: ' "$XSCREENSAVER_LOG"; then
    fail "the hack said: $(grep '^ollindra: ' "$XSCREENSAVER_LOG")"
  fi
}
