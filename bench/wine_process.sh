#!/usr/bin/env bash
# The real saver's cost as a whole process: ollindra.scr /s under Wine at the
# default settings on a 1920x1080 virtual desktop, watched for SECONDS
# (default 60) after a 5-second warm-up. Prints the CPU seconds its process
# used per minute of running (and the share of one core), its peak resident
# memory, and what the X server spent meanwhile. Then the same for the floor
# programs of the same build (bench/wine/DrawFloor.cpp): the default speed's
# timer alone, and that timer with one GDI+ sprite draw per tick; the saver
# cannot cost less than the second.
#   usage: bench/wine_process.sh OLLINDRA.SCR [SECONDS]
set -euo pipefail
scr=$(readlink -f "$1")
seconds=${2:-60}
build=$(cd "$(dirname "$scr")/../.." && pwd)
floor=$build/bench/wine/ollindra-draw-floor.exe
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tests/shell/wine.sh"

running=""
cleanup() {
  [ -n "$running" ] && kill "$running" 2>/dev/null || true
  wine_stop
}
trap cleanup EXIT
# A prefix of its own: the desktop size belongs to the prefix.
wine_start "$build/bench-1920x1080" 1920x1080

work=$(mktemp -d "${TMPDIR:-/tmp}/ollindra-bench.XXXXXX")
{
  printf 'Windows Registry Editor Version 5.00\r\n\r\n[-HKEY_CURRENT_USER\\Software\\Ollindra]\r\n\r\n'
  printf '[HKEY_CURRENT_USER\\Software\\Ollindra]\r\n'
  # The defaults, as a first run writes them.
  for pair in Size=2 Algorithm=12 Transparent=10 Fast=42 Color_s=0 Key_Exit=0 Rands_Algorithm=0; do
    printf '"%s"=dword:%08x\r\n' "${pair%%=*}" "${pair#*=}"
  done
} >"$work/defaults.reg"
timeout 60 wine reg import "Z:${work//\//\\}\\defaults.reg" </dev/null >/dev/null 2>&1
rm -rf "$work"

ticks=$(getconf CLK_TCK)
cpu() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0; }

# measure LABEL PROGRAM ARGS...: runs the Windows program, watches its Linux
# process (the child of timeout: Wine's loader runs the program in the
# process it was started as) and prints one line of figures.
measure() {
  local label=$1
  shift
  timeout $((seconds + 120)) wine "$@" </dev/null >/dev/null 2>&1 &
  running=$!
  local pid="" _
  for _ in $(seq 100); do
    pid=$(pgrep -P "$running" | head -1 || true)
    [ -n "$pid" ] && break
    sleep 0.1
  done
  [ -n "$pid" ] || { echo "$label did not start" >&2; exit 1; }
  sleep 5
  local t0 c0 x0 t1 c1 x1 hwm
  t0=$(date +%s.%N); c0=$(cpu "$pid"); x0=$(cpu "$XSERVER_PID")
  sleep "$seconds"
  t1=$(date +%s.%N); c1=$(cpu "$pid"); x1=$(cpu "$XSERVER_PID")
  hwm=$(awk '/^VmHWM/ { print $2 }' "/proc/$pid/status")
  kill -0 "$pid" 2>/dev/null || { echo "$label ended early" >&2; exit 1; }
  # The saver ends on a key (after its wipe); the floor programs are killed.
  if [ "$label" = saver ]; then
    xdotool key Escape 2>/dev/null || true
    timeout 30 tail --pid="$pid" -f /dev/null || true
  fi
  kill "$running" 2>/dev/null || true
  wait "$running" 2>/dev/null || true
  running=""
  awk -v label="$label" -v t0="$t0" -v t1="$t1" -v c="$((c1 - c0))" -v x="$((x1 - x0))" -v hz="$ticks" \
      -v hwm="$hwm" 'BEGIN {
    wall = t1 - t0
    printf "%-22s %5.2f CPU s/min (%4.2f %% of one core), peak resident %5.1f MB; Xvfb %4.2f CPU s/min\n",
           label, c / hz / wall * 60, c / hz / wall * 100, hwm / 1024, x / hz / wall * 60
  }'
}

echo "Each watched for $seconds s after 5 s, on a 1920x1080 virtual desktop:"
measure saver "$scr" /s
measure "floor: timer only" "$floor" idle 18
measure "floor: timer + draw" "$floor" draw 18
