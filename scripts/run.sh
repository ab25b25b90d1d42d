#!/usr/bin/env bash
# Runs the saver in run mode on the simulated desktop (ollindra-lab run) and
# leaves a picture of the screen for every virtual second, and for each
# moment a wipe starts or ends, in out/run.
#
#   bash scripts/run.sh                      1920x1080, 40 s, Escape at 30 s
#   bash scripts/run.sh --screen 1280x720 --seconds 20 --algorithm 1 --fast 50
#
# Arguments, when given, replace the default run options (see
# `ollindra-lab help`); --out is always out/run. OLLINDRA_BUILD_DIR picks the
# build directory (default build/native).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

build=${OLLINDRA_BUILD_DIR:-build/native}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target ollindra-lab

args=("$@")
if [ ${#args[@]} -eq 0 ]; then
  args=(--screen 1920x1080 --seconds 40 --escape-at 30 --seed "$(date +%s)")
fi

rm -rf out/run
"$build/ollindra-lab" run "${args[@]}" --out out/run
echo "Pictures of the simulated screen: $PWD/out/run (t<seconds>-<moment>.png)"
