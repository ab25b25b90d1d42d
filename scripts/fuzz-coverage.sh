#!/usr/bin/env bash
# Line coverage that a fuzz target's corpus reaches in the code under test:
#   scripts/fuzz-coverage.sh TARGET [CORPUS_DIR...]
# Builds the targets with source-based coverage (build/fuzz-cov, clang),
# replays every input of the corpus folders once (fuzz/corpus/TARGET when
# none is given), and prints llvm-cov's report for the program's own sources
# (the harness and system headers left out). The merged profile stays in
# build/fuzz-cov/TARGET.profdata for `llvm-cov show`.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

if [ $# -lt 1 ]; then
  sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
fi
target=$1
shift
corpora=("$@")
[ ${#corpora[@]} -gt 0 ] || corpora=("fuzz/corpus/$target")

build=build/fuzz-cov
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DOLLINDRA_FUZZ=ON -DOLLINDRA_FUZZ_COVERAGE=ON -DOLLINDRA_TESTS=OFF -DOLLINDRA_BENCH=OFF >/dev/null
cmake --build "$build" -j "${FUZZ_JOBS:-$(nproc)}" --target "$target"

raw=$(mktemp -d)
trap 'rm -rf "$raw"' EXIT
LLVM_PROFILE_FILE="$raw/%p.profraw" "$build/fuzz/$target" -runs=0 "${corpora[@]}" 2>&1 | tail -n 2
llvm-profdata merge -sparse "$raw"/*.profraw -o "$build/$target.profdata"
llvm-cov report "$build/fuzz/$target" -instr-profile="$build/$target.profdata" \
  -ignore-filename-regex='(^/usr/|/fuzz/)'
