#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build/fuzz) and runs one of them,
# or each in turn, for a bounded time:
#   scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]
#   scripts/fuzz.sh all SECONDS [libFuzzer options...]
# TARGET is fuzz_settings, fuzz_cmdline, fuzz_engine or fuzz_faults. The run starts from
# the target's corpus in fuzz/corpus/TARGET, copied to a scratch folder so
# the repository is never written; set FUZZ_WORK=DIR to keep the grown corpus
# in DIR/TARGET instead (it is reused by the next run with the same DIR).
# A crash leaves its input in build/fuzz/artifacts/TARGET/ and makes the
# script fail; rerun it with build/fuzz/fuzz/TARGET FILE.
# Environment: FUZZ_JOBS (build jobs, default nproc), FUZZ_NICE (default 10).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

if [ $# -lt 2 ]; then
  sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
fi
target=$1
seconds=$2
shift 2
targets=(fuzz_settings fuzz_cmdline fuzz_engine fuzz_faults)
if [ "$target" = all ]; then
  run=("${targets[@]}")
else
  case " ${targets[*]} " in
    *" $target "*) run=("$target") ;;
    *) echo "fuzz.sh: unknown target '$target' (one of: ${targets[*]}, all)" >&2; exit 2 ;;
  esac
fi

build=build/fuzz
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DOLLINDRA_FUZZ=ON -DOLLINDRA_TESTS=OFF -DOLLINDRA_BENCH=OFF >/dev/null
nice -n "${FUZZ_NICE:-10}" cmake --build "$build" -j "${FUZZ_JOBS:-$(nproc)}" --target "${run[@]}"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

for t in "${run[@]}"; do
  if [ -n "${FUZZ_WORK:-}" ]; then
    corpus=$FUZZ_WORK/$t
  else
    corpus=$scratch/$t
  fi
  mkdir -p "$corpus" "$build/artifacts/$t"
  cp -n fuzz/corpus/"$t"/* "$corpus"/ 2>/dev/null || true
  # Input sizes that fit each target's layout, offered from the start: the
  # engine reads 72 bytes at most; the settings need room for the registry
  # and a script of events.
  case $t in
    fuzz_engine) sizes=(-max_len=96 -len_control=0) ;;
    fuzz_settings) sizes=(-max_len=512 -len_control=0) ;;
    fuzz_faults) sizes=(-max_len=160 -len_control=0) ;;
    *) sizes=() ;;
  esac
  echo "== $t for ${seconds} s (corpus $corpus)"
  # Slow inputs (huge sprites, very tall screens) get less of the fuzzer's
  # time; a single input that runs past the timeout counts as a hang.
  nice -n "${FUZZ_NICE:-10}" "$build/fuzz/$t" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=4096 \
    -entropic_scale_per_exec_time=1 -print_final_stats=1 -artifact_prefix="$build/artifacts/$t/" \
    "${sizes[@]}" "$@" "$corpus"
done
