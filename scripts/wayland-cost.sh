#!/usr/bin/env bash
# What ollindra-wayland costs beside the X11 hack, in one run: one
# 1920x1080 output at the default settings, each setting measured for
# SECONDS after a warm-up, in rounds whose order alternates (so a machine
# that grows busier or calmer weighs on all alike):
#   sway idle         a headless sway (pixman) alone, showing its desktop
#   sway + wayland    the same sway with ollindra-wayland snowing on it
#   sway + waiting    the same sway with ollindra-wayland --idle 3600
#                     waiting for the idle time (no surface, no timer)
#   Xvfb + hack       Xvfb 1920x1080x24 with the X11 hack on its root
#                     (-root, as under XScreenSaver's daemon)
# What is counted: the CPU time (user + system, every thread, from
# /proc/PID/stat) of the program and of its display server over the wall
# time, in % of one core; the memory: each one's resident set (VmRSS) at the
# end of the window and its peak (VmHWM), in MiB.
#
#   bash scripts/wayland-cost.sh [BUILD] [--rounds N] [--seconds S] [--warmup S]
#     BUILD          a native build folder (default build/native)
#     --rounds N     rounds (default 3)
#     --seconds S    measured seconds per setting (default 20)
#     --warmup S     seconds between the start and the measurement (default 5)
# Exit 0: measured; 1: a setting failed to start; 2: bad usage.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

build=build/native rounds=3 seconds=20 warmup=5
while [ $# -gt 0 ]; do
  case $1 in
    --rounds) rounds=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --warmup) warmup=$2; shift 2 ;;
    -h | --help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) build=$1; shift ;;
  esac
done
for n in "$rounds" "$seconds" "$warmup"; do
  if ! [[ $n =~ ^[0-9]+$ ]] || [ "$n" -eq 0 ]; then echo "rounds and seconds are whole numbers above 0" >&2; exit 2; fi
done
wayland=$root/$build/app/wayland/ollindra-wayland
probe=$root/$build/tests/wayland/ollindra-wayland-probe
hack=$root/$build/app/x11/ollindra
for program in "$wayland" "$probe" "$hack"; do
  [ -x "$program" ] || { echo "no $program: build $build first" >&2; exit 2; }
done

# The headless sway and the cleanup of the Wayland tests; Xvfb of the X11
# tests'.
source tests/wayland/wayland_harness.sh "$wayland" "$probe"
source tests/shell/xserver.sh
HACK_PID=""
on_exit 'stop_pid "$HACK_PID"; xserver_stop'
hz=$(getconf CLK_TCK)

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
memory() { awk '/^VmRSS/ {r = $2} /^VmHWM/ {h = $2} END {printf "%.1f/%.1f", r / 1024, h / 1024}' "/proc/$1/status"; }

# measure NAME PID...: CPU % of one core of each, over $seconds after the
# warm-up; appends "NAME cpu1 cpu2 ... mem1 mem2 ..." to $WORK/figures.
measure() {
  local name=$1 pid start=() end=() t0 t1 line
  shift
  sleep "$warmup"
  for pid in "$@"; do start+=("$(ticks "$pid")"); done
  t0=$(date +%s%N)
  sleep "$seconds"
  for pid in "$@"; do end+=("$(ticks "$pid")"); done
  t1=$(date +%s%N)
  line=$name
  for i in "${!start[@]}"; do
    line+=" $(awk -v d=$((end[i] - start[i])) -v hz="$hz" -v ns=$((t1 - t0)) 'BEGIN {printf "%.2f", 100 * d / hz / (ns / 1e9)}')"
  done
  for pid in "$@"; do line+=" $(memory "$pid")"; done
  echo "$line" | tee -a "$WORK/figures"
}

run_sway() {  # with or without the program
  sway_start 1
  sway_output HEADLESS-1 mode --custom 1920x1080
  if [ "$1" = idle ]; then
    measure "sway-idle" "$SWAY_PID"
  elif [ "$1" = waiting ]; then
    program_start --idle 3600
    waiting() { grep -q 'the snow comes after 3600 s idle' "$WORK/program.err"; }
    wait_until 20 "the idle mode's start" waiting
    measure "sway+waiting" "$SWAY_PID" "$PROGRAM_PID"
    stop_pid "$PROGRAM_PID"
    PROGRAM_PID=""
  else
    program_start
    wait_until 20 "the program's surface" snow_over HEADLESS-1 0
    measure "sway+wayland" "$SWAY_PID" "$PROGRAM_PID"
    stop_pid "$PROGRAM_PID"
    PROGRAM_PID=""
  fi
  sway_stop
}

run_x11() {
  xserver_start_xvfb 1920x1080 -noreset || fail "no Xvfb"
  "$hack" -root </dev/null >/dev/null 2>&1 &
  HACK_PID=$!
  measure "xvfb+hack" "$XSERVER_PID" "$HACK_PID"
  stop_pid "$HACK_PID"
  xserver_stop
  HACK_PID=""
}

echo "setting: CPU % of one core (server, program), then memory in MiB (resident/peak); $seconds s each"
for round in $(seq "$rounds"); do
  if [ $((round % 2)) -eq 1 ]; then order=(idle waiting program x11); else order=(x11 program waiting idle); fi
  for setting in "${order[@]}"; do
    case $setting in
      idle) run_sway idle ;;
      waiting) run_sway waiting ;;
      program) run_sway program ;;
      x11) run_x11 ;;
    esac
  done
done

echo "--- means over $rounds rounds"
awk '{n[$1]++; s[$1] += $2; if (NF >= 4 && $3 ~ /^[0-9.]+$/) p[$1] += $3; }
     END {for (k in n) printf "%-14s server %5.2f %%  program %5.2f %%  together %5.2f %%\n",
          k, s[k] / n[k], p[k] / n[k], (s[k] + p[k]) / n[k]}' "$WORK/figures" | sort
