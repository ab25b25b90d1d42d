#!/usr/bin/env bash
# The saver's CPU cost under Wine, two builds side by side in one run: builds
# the x86_64 ollindra.scr at REF (default HEAD~1) in a scratch worktree and in
# the work tree, then runs them in turn, each for SECONDS after a warm-up, on
# one 1920x1080 monitor (a Wine virtual desktop on an Xvfb display of the
# script's own, in a prefix of its own) at the default settings (the saver's
# registry key is deleted before every run). The order alternates from round
# to round (REF first in odd rounds, second in even ones), so a machine that
# grows busier or calmer during the run weighs on both builds alike.
#
#   bash scripts/wine-cost.sh [REF] [--with REF2] [--rounds N] [--seconds S] [--warmup S]
#     --with REF2    measure the build of REF2 instead of the work tree's
#     --rounds N     runs of each build (default 5)
#     --seconds S    measured seconds per run (default 20)
#     --warmup S     seconds between the start and the measurement (default 5)
#
# What is counted: the CPU time (user + system) of the saver's process and of
# the prefix's wineserver (which serves every call the saver makes into the
# window system), read from /proc/PID/stat (utime + stime, in clock ticks of
# 10 ms, and summed over every thread of the process) at the start and the
# end of the window: `ps -o cputime` counts whole seconds, too coarse for
# 20 s at a few per cent of a core. The figure is that time over the wall
# time of the window, in % of one core. The prefix's other Wine processes
# (the virtual desktop's explorer, services...) and the X server are printed
# beside it but not counted: the X server's share depends on how busy other
# X clients of the machine keep it.
#
# Builds of a commit are kept in build/wine-cost/ (one ollindra.scr per
# commit), so measuring the same commit again skips its build.
# Exit 0: measured; 1: a run failed; 2: a build failed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

ref=HEAD~1 with="" rounds=5 seconds=20 warmup=5
positional=0
while [ $# -gt 0 ]; do
  case $1 in
    --with) with=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --warmup) warmup=$2; shift 2 ;;
    -h | --help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *)
      [ $positional -eq 0 ] || { echo "one REF only" >&2; exit 2; }
      ref=$1 positional=1
      shift
      ;;
  esac
done
for n in "$rounds" "$seconds" "$warmup"; do
  if ! [[ $n =~ ^[0-9]+$ ]] || [ "$n" -eq 0 ]; then echo "rounds and seconds are whole numbers above 0" >&2; exit 2; fi
done

out=$root/build/wine-cost
mkdir -p "$out"
jobs=${JOBS:-2}

# build_scr SOURCE BUILD: the saver alone, as the release is built.
build_scr() {
  cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$1/cmake/mingw-x86_64.cmake" \
    -DOLLINDRA_TESTS=OFF -DOLLINDRA_BENCH=OFF >/dev/null &&
    cmake --build "$2" -j "$jobs" --target ollindra >/dev/null
}

# scr_of COMMIT: the path of that commit's ollindra.scr, built in a scratch
# worktree when it is not kept yet.
scratch=""
scr_of() {
  local sha
  sha=$(git rev-parse --verify "$1^{commit}") || return 1
  local kept=$out/scr-$sha.scr
  if [ ! -f "$kept" ]; then
    scratch=$(mktemp -d "${TMPDIR:-/tmp}/ollindra-cost.XXXXXX")
    git worktree add --detach "$scratch/tree" "$sha" >/dev/null 2>&1 || return 1
    build_scr "$scratch/tree" "$scratch/build" >&2 || return 1
    cp "$scratch/build/app/scr/ollindra.scr" "$kept.part" && mv "$kept.part" "$kept"
    git worktree remove --force "$scratch/tree" >/dev/null 2>&1 || true
    rm -rf "$scratch"
    scratch=""
  fi
  echo "$kept"
}

running="" saver=""
cleanup() {
  if [ -n "$running" ]; then
    kill "$running" 2>/dev/null || true
    wait "$running" 2>/dev/null || true
  fi
  if [ -n "$saver" ]; then kill -KILL "$saver" 2>/dev/null || true; fi
  declare -F wine_stop >/dev/null && wine_stop
  if [ -n "$scratch" ]; then
    git -C "$root" worktree remove --force "$scratch/tree" >/dev/null 2>&1 || true
    rm -rf "$scratch"
  fi
}
trap cleanup EXIT

names=("$(git rev-parse --short "$ref^{commit}" 2>/dev/null || echo "$ref")")
echo "== building ollindra.scr at ${names[0]}"
scr=$(scr_of "$ref") || { echo "ollindra.scr at $ref does not build"; exit 2; }
scrs=("$scr")
if [ -n "$with" ]; then
  names+=("$(git rev-parse --short "$with^{commit}" 2>/dev/null || echo "$with")")
  echo "== building ollindra.scr at ${names[1]}"
  scr=$(scr_of "$with") || { echo "ollindra.scr at $with does not build"; exit 2; }
  scrs+=("$scr")
else
  names+=("work tree")
  echo "== building ollindra.scr in the work tree"
  build_scr "$root" "$out/work" || { echo "ollindra.scr in the work tree does not build"; exit 2; }
  scrs+=("$out/work/app/scr/ollindra.scr")
fi

source "$root/tests/shell/wine.sh"
# The desktop's size is the prefix's, set when the prefix is made.
wine_start "$out/wine-1920x1080" 1920x1080
server=""
for pid in $(pgrep wineserver || true); do
  if tr '\0' '\n' 2>/dev/null <"/proc/$pid/environ" | grep -qxF "WINEPREFIX=$WINEPREFIX"; then server=$pid; fi
done
[ -n "$server" ] || { echo "no wineserver of $WINEPREFIX found" >&2; exit 1; }

hz=$(getconf CLK_TCK)
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0; }
# The prefix's Wine processes other than the saver and its wineserver.
others() {
  local pid
  for pid in $(pgrep -f '\.exe' || true); do
    [ "$pid" = "$saver" ] && continue
    if tr '\0' '\n' 2>/dev/null <"/proc/$pid/environ" | grep -qxF "WINEPREFIX=$WINEPREFIX"; then echo "$pid"; fi
  done
}
sum_ticks() {
  local total=0 pid
  for pid in "$@"; do total=$((total + $(ticks "$pid"))); done
  echo "$total"
}

# measure INDEX: one run of build INDEX; appends "cost saver server others x"
# (each in % of one core) to $out/figures-INDEX.
measure() {
  local i=$1 scr=${scrs[$1]}
  timeout 60 wine reg delete 'HKCU\Software\Ollindra' /f </dev/null >/dev/null 2>&1 || true
  timeout $((warmup + seconds + 120)) wine "$scr" /s </dev/null >/dev/null 2>&1 &
  running=$!
  saver=""
  local _
  for _ in $(seq 100); do
    saver=$(pgrep -P "$running" | head -1 || true)
    [ -n "$saver" ] && break
    sleep 0.1
  done
  [ -n "$saver" ] || { echo "${names[$i]}: the saver did not start" >&2; return 1; }
  sleep "$warmup"
  local rest t0 t1 s0 s1 w0 w1 o0 o1 x0 x1
  mapfile -t rest < <(others)
  t0=$(date +%s.%N) s0=$(ticks "$saver") w0=$(ticks "$server") o0=$(sum_ticks "${rest[@]}") x0=$(ticks "$XSERVER_PID")
  sleep "$seconds"
  t1=$(date +%s.%N) s1=$(ticks "$saver") w1=$(ticks "$server") o1=$(sum_ticks "${rest[@]}") x1=$(ticks "$XSERVER_PID")
  kill -0 "$saver" 2>/dev/null || { echo "${names[$i]}: the saver ended during the run" >&2; return 1; }
  # Ended from outside: the exit wipe is no part of the cost.
  kill "$running" 2>/dev/null || true
  timeout 20 tail --pid="$saver" -f /dev/null || kill -KILL "$saver" 2>/dev/null || true
  wait "$running" 2>/dev/null || true
  running="" saver=""
  awk -v t="$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')" -v hz="$hz" \
    -v s=$((s1 - s0)) -v w=$((w1 - w0)) -v o=$((o1 - o0)) -v x=$((x1 - x0)) 'BEGIN {
      k = 100 / hz / t
      printf "%.2f %.2f %.2f %.2f %.2f\n", (s + w) * k, s * k, w * k, o * k, x * k
    }' >>"$out/figures-$i"
}

rm -f "$out/figures-0" "$out/figures-1"
echo "== $rounds rounds of ${seconds} s per build after ${warmup} s, one 1920x1080 monitor, default settings"
echo "   (load average at the start: $(cut -d' ' -f1-3 /proc/loadavg))"
echo "   % of one core: saver + wineserver = cost; the prefix's other Wine processes and Xvfb not counted"
for ((r = 1; r <= rounds; r++)); do
  if ((r % 2)); then order=(0 1); else order=(1 0); fi
  for i in "${order[@]}"; do
    measure "$i" || exit 1
    read -r cost s w o x < <(tail -1 "$out/figures-$i")
    printf 'round %d  %-10s cost %5.2f %%  (saver %5.2f, wineserver %4.2f; others %4.2f, Xvfb %5.2f)\n' \
      "$r" "${names[$i]}" "$cost" "$s" "$w" "$o" "$x"
  done
done

echo "== cost in % of one core over $rounds rounds (load average at the end: $(cut -d' ' -f1-3 /proc/loadavg))"
# stats FILE COLUMN: the column's min, median and max.
stats() {
  sort -n -k"$2","$2" "$1" | awk -v k="$2" '{ v[NR] = $k }
    END { printf "%.2f %.2f %.2f\n", v[1], NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2, v[NR] }'
}
printf '%-10s %6s %6s %6s   %s\n' build min median max "medians: saver / wineserver / Xvfb"
for i in 0 1; do
  read -r lo mid hi < <(stats "$out/figures-$i" 1)
  medians=()
  for k in 2 3 5; do medians+=("$(stats "$out/figures-$i" $k | cut -d' ' -f2)"); done
  printf '%-10s %6s %6s %6s   %s / %s / %s\n' "${names[$i]}" "$lo" "$mid" "$hi" "${medians[@]}"
  mids[i]=$mid
done
awk -v a="${mids[0]}" -v b="${mids[1]}" -v na="${names[0]}" -v nb="${names[1]}" \
  'BEGIN { if (a > 0) printf "%s / %s, medians: %.2f\n", nb, na, b / a }'
