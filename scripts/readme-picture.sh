#!/usr/bin/env bash
# Makes docs/images/ollindra.png, the picture at the top of README.md: the
# saver at its default settings on the simulated desktop (ollindra-lab run),
# a 1024x640 screen, seed 1, at 14 virtual seconds, when the default pattern
# (rings with a fractal mask) is most of the way full and a flake is still
# fading in at its edge. The same commit gives the same picture, byte for
# byte; run it again when the flakes or the patterns change.
#
#   bash scripts/readme-picture.sh [OUT.png]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=${1:-docs/images/ollindra.png}
screen=1024x640
seed=1
second=14

bash scripts/deps.sh

build=${OLLINDRA_BUILD_DIR:-build/native}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target ollindra-lab

pictures=$(mktemp -d "${TMPDIR:-/tmp}/ollindra-picture.XXXXXX")
trap 'rm -rf "$pictures"' EXIT
"$root/$build/ollindra-lab" run --screen "$screen" --seconds "$second" --seed "$seed" --out "$pictures" >/dev/null
mkdir -p "$(dirname "$out")"
cp "$pictures/$(printf 't%05d.000-second.png' "$second")" "$out"
echo "$out: $(stat -c %s "$out") bytes"
