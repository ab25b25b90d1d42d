#!/usr/bin/env bash
# Builds ollindra.scr and runs the real saver under Wine.
#
#   bash scripts/run.sh            run mode (/s)
#   bash scripts/run.sh /c         the settings window over the running saver
#   bash scripts/run.sh --sim ...  the simulated desktop instead of Wine
#                                  (ollindra-lab run; pictures in out/run)
#   bash scripts/run.sh --x11 ...  the X11 build (the XScreenSaver hack,
#                                  `ollindra -window` unless options follow)
#
# With an X display ($DISPLAY set and reachable) the saver runs on it: press
# Escape to stop it (the screen is wiped, then it ends), or Ctrl+C here.
# Without one it runs in a virtual screen (Xvfb, 1280x800) for
# OLLINDRA_RUN_SECONDS (default 20) seconds, saves a screenshot every two
# seconds in out/run, then presses Escape and waits for the wipe to end it.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

bash scripts/deps.sh
# The X server and the Wine prefix, made as the tests make them.
source tests/shell/wine.sh

if [ "${1:-}" = "--sim" ]; then
  shift
  build=${OLLINDRA_BUILD_DIR:-build/native}
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j "$(nproc)" --target ollindra-lab
  args=("$@")
  [ ${#args[@]} -gt 0 ] || args=(--screen 1920x1080 --seconds 40 --escape-at 30 --seed "$(date +%s)")
  rm -rf out/run
  "$build/ollindra-lab" run "${args[@]}" --out out/run
  echo "Pictures of the simulated screen: $root/out/run (t<seconds>-<moment>.png)"
  exit 0
fi

if [ "${1:-}" = "--x11" ]; then
  shift
  build=${OLLINDRA_BUILD_DIR:-build/native}
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j "$(nproc)" --target ollindra_x11
  hack=$root/$build/app/x11/ollindra
  args=("$@")
  [ ${#args[@]} -gt 0 ] || args=(-window)
  if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    echo "Ollindra runs on $DISPLAY: Escape in its window stops it (with -window), or Ctrl+C here."
    exec "$hack" "${args[@]}"
  fi
  # No display: a virtual one of our own (Xvfb picks a free number).
  rm -rf out/run
  mkdir -p out/run
  hack_pid=""
  trap 'stop_pid "$hack_pid"; xserver_stop' EXIT
  xserver_start_xvfb 1280x800 -br -noreset || exit 1
  seconds=${OLLINDRA_RUN_SECONDS:-20}
  echo "No display: ollindra ${args[*]} runs in a virtual 1280x800 screen ($DISPLAY) for $seconds s."
  "$hack" "${args[@]}" </dev/null &
  hack_pid=$!
  for ((t = 2; t <= seconds; t += 2)); do
    sleep 2
    import -window root "out/run/x11-$(printf '%03d' "$t")s.png" 2>/dev/null || true
  done
  window=$(xdotool search --name '^Ollindra$' 2>/dev/null | head -1 || true)
  if [ -n "$window" ]; then
    echo "Pressing Escape: the strip wipes the window, then the hack ends."
    xdotool keydown --window "$window" Escape 2>/dev/null || true
    sleep 1
    import -window root out/run/x11-wiping.png 2>/dev/null || true
  else
    echo "Stopping the hack (SIGTERM)."
    kill -TERM "$hack_pid" 2>/dev/null || true
  fi
  rc=0
  wait "$hack_pid" || rc=$?
  hack_pid=""
  echo "The hack ended with exit code $rc."
  echo "Screenshots: $root/out/run"
  exit 0
fi

build=build/win64
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64.cmake" >/dev/null
cmake --build "$build" -j "$(nproc)" --target ollindra
scr=$root/$build/app/scr/ollindra.scr
mode=${1:-/s}

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  # On the display as it is: no virtual desktop.
  wine_use_prefix "$root/build/run-prefix"
  trap wine_server_stop EXIT
  wine_prefix_ensure || exit 1
  echo "Ollindra runs on $DISPLAY: press Escape to stop it (Ctrl+C here ends it at once)."
  wine "$scr" "$mode"
  exit 0
fi

trap wine_stop EXIT
wine_start "$root/build/win64" || exit 1
rm -rf out/run
mkdir -p out/run
seconds=${OLLINDRA_RUN_SECONDS:-20}
echo "No display: Ollindra runs in a virtual 1280x800 screen ($DISPLAY) for $seconds s."
timeout $((seconds + 60)) wine "$scr" "$mode" </dev/null >/dev/null 2>&1 &
saver=$!
for ((t = 2; t <= seconds; t += 2)); do
  sleep 2
  import -window root "out/run/shot-$(printf '%03d' "$t")s.png" 2>/dev/null || true
done
echo "Pressing Escape: the strip wipes the screen, then the saver ends."
xdotool key Escape 2>/dev/null || true
if wait "$saver"; then echo "The saver ended with exit code 0."; else echo "The saver ended with exit code $?."; fi
echo "Screenshots: $root/out/run"
