#!/usr/bin/env bash
# The test library's own failure paths, which the tests that use it only meet
# on a bad day: an X server that fails or never gives its display number is
# reported within its deadline and leaves nothing running; a process that
# ignores SIGTERM is killed after the grace period; a zombie counts as ended;
# a wait for a file ends when its maker does.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/xserver.sh"

# Stand-ins for Xvfb, first on PATH: one that fails at once, one that never
# says its display number, one that ignores SIGTERM as well. Each leaves its
# pid in $FAKE_PID (exec keeps it).
mkdir -p "$WORK/bin" "$WORK/tmp"
cat >"$WORK/bin/Xvfb" <<'SERVER'
#!/bin/sh
echo $$ >"$FAKE_PID"
case "$FAKE_XVFB" in
  fail) echo "Fatal server error: no screens found" >&2; exit 1 ;;
  silent) exec sleep 600 ;;
  # (Its sleep ignores SIGTERM too, and outlives a SIGKILL of its shell by a
  # second at the most.)
  stubborn) exec bash -c 'trap "" TERM; while :; do sleep 1; done' ;;
esac
SERVER
chmod 755 "$WORK/bin/Xvfb"

# fake_xvfb MODE SECONDS SAYS: the start fails within SECONDS, saying SAYS,
# and leaves no server and no folder of its own behind.
fake_xvfb() {
  local mode=$1 limit=$2 start=$SECONDS rc=0 pid
  PATH="$WORK/bin:$PATH" TMPDIR=$WORK/tmp FAKE_XVFB=$mode FAKE_PID=$WORK/fake.pid XSERVER_SECONDS=2 \
    xserver_start_xvfb 640x480 2>"$WORK/said" || rc=$?
  [ "$rc" = 1 ] || fail "$mode: the start returned $rc"
  [ $((SECONDS - start)) -le "$limit" ] || fail "$mode: the start took $((SECONDS - start)) s"
  grep -q "$3" "$WORK/said" || fail "$mode: it said $(cat "$WORK/said")"
  [ -z "$XSERVER_PID" ] && [ -z "$XSERVER_DIR" ] || fail "$mode: the server's state is kept"
  pid=$(cat "$WORK/fake.pid")
  process_ended "$pid" || fail "$mode: the fake server still runs (pid $pid)"
  [ -z "$(ls -A "$WORK/tmp")" ] || fail "$mode: left in the temporary folder: $(ls -A "$WORK/tmp")"
  echo "$mode: $(head -1 "$WORK/said") (after $((SECONDS - start)) s)"
}
fake_xvfb fail 1 'Xvfb ended before it gave a display number'
grep -q 'no screens found' "$WORK/said" || fail "fail: the server's own words are not passed on: $(cat "$WORK/said")"
fake_xvfb silent 4 'Xvfb gave no display number within 2 s'
# 2 s for the number, then the grace of 10 s for SIGTERM, then SIGKILL.
fake_xvfb stubborn 16 'Xvfb gave no display number within 2 s'
echo "ok: a server that fails, says nothing, or ignores SIGTERM: reported within its time, nothing left"

# A real one, and a second one refused while it runs.
on_exit xserver_stop
xserver_start_xvfb 320x200 || fail "no Xvfb"
server=$XSERVER_PID
# (grep reads it all: with pipefail, a grep -q that stops early fails xdpyinfo.)
xdpyinfo | grep 'dimensions: *320x200 pixels' >/dev/null || fail "the server on $DISPLAY is not 320x200"
! xserver_start_xvfb 320x200 2>"$WORK/said" || fail "a second server started in the same shell"
grep -q 'runs one already' "$WORK/said" || fail "the second start said $(cat "$WORK/said")"
xserver_stop
process_ended "$server" || fail "xserver_stop left pid $server"
echo "ok: Xvfb on $DISPLAY, one at a time, ended by xserver_stop"

# A zombie: its parent, a shell that becomes a sleep, never reaps it.
sh -c 'sleep 0.1 & echo $! >"$1"; exec sleep 600' sh "$WORK/zombie" &
parent=$!
on_exit "stop_pid $parent"
wait_for_path 10 -s "$WORK/zombie" "$parent" || fail "no zombie made"
zombie=$(cat "$WORK/zombie")
zombie_seen() { grep -q '^State:[[:space:]]*Z' "/proc/$zombie/status" 2>/dev/null; }
poll_until 5 zombie_seen || fail "pid $zombie did not become a zombie"
process_ended "$zombie" || fail "a zombie ($zombie) counts as running"
process_running "$parent" || fail "a sleeping process counts as ended"
stop_pid "$parent"
process_ended "$parent" || fail "stop_pid left $parent"
echo "ok: a zombie counts as ended; stop_pid ends a process at once"

# A wait for a file whose maker ends without it: over at once, false.
sh -c 'exit 3' &
maker=$!
start=$SECONDS
! wait_for_path 20 -s "$WORK/never" "$maker" || fail "a file that never came was found"
[ $((SECONDS - start)) -le 2 ] || fail "the wait went on $((SECONDS - start)) s after its maker ended"
echo "ok: a wait for a file ends with its maker"
echo "PASS"
