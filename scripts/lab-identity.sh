#!/usr/bin/env bash
# Checks that a change left the lab's outputs byte for byte as they were:
# builds ollindra-lab at REF (default: main's first parent of HEAD, HEAD~1 if
# that is HEAD) in a scratch worktree and in the current tree, runs the same
# table of cases with both, and compares every text output and picture.
#
#   bash scripts/lab-identity.sh [REF]
#   bash scripts/lab-identity.sh --outputs LAB DIR   only write one lab's outputs
#
# Exit 0: identical; 1: a difference (each one named); 2: a build failed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

# One case a line: a file name, then the lab's words. A case whose words hold
# OUT writes its pictures there (a file or a folder); the others print.
# FIXTURE is a small wallpaper picture the script makes (fixture_png).
cases() {
  cat <<'CASES'
geometry-1920x1080-s2      geometry --screen 1920x1080 --size 2
geometry-1600x1200-s20     geometry --screen 1600x1200 --size 20
geometry-1024x768-s0       geometry --screen 1024x768 --size 0
geometry-3840x2160-s20     geometry --screen 3840x2160 --size 20
geometry-1080x2430-s0      geometry --screen 1080x2430 --size 0
geometry-1x1-s0            geometry --screen 1x1 --size 0
flake-68-c0                flake --side 68 --params 0.3,0.7,0.2
flake-34-c5                flake --side 34 --params 1.1,0.4,0.9 --color 5 --transparent 7 --cursor 3,2 --rows 16
flake-40-c9                flake --side 40 --params 0.05,1.4,0.6 --color 9 --cursor 5,7 --rows 12
flake-40-c10               flake --side 40 --params 0.8,0.8,0.8 --color 10 --cursor 1,1 --rows 9
flake-50-mono              flake --side 50 --params 0.5,0.25,0.75 --mono
flake-160-c3-png           flake --side 160 --params 0.6,0.9,0.3 --color 3 --png OUT.png
gallery-24                 gallery --side 24 --out OUT.png
pattern-0                  pattern --screen 1920x1080 --size 2 --algorithm 0 --seed 3
pattern-2                  pattern --screen 1920x1080 --size 2 --algorithm 2 --seed 3
pattern-5                  pattern --screen 1280x800 --size 6 --algorithm 5 --seed 4
pattern-7                  pattern --screen 1280x800 --size 6 --algorithm 7 --seed 4
pattern-9                  pattern --screen 1600x1200 --size 16 --algorithm 9 --seed 5
pattern-11                 pattern --screen 1024x768 --size 0 --algorithm 11 --seed 6
pattern-12                 pattern --screen 1920x1080 --size 2 --algorithm 12 --seed 7
pattern-12-tall            pattern --screen 1080x2430 --size 0 --algorithm 12 --seed 7
ticks-0                    ticks --screen 1280x800 --size 10 --algorithm 0 --seed 2
ticks-2                    ticks --screen 1280x800 --size 10 --algorithm 2 --seed 2
ticks-4                    ticks --screen 1280x800 --size 10 --algorithm 4 --seed 2
ticks-8                    ticks --screen 1280x800 --size 10 --algorithm 8 --seed 2
ticks-10                   ticks --screen 1280x800 --size 10 --algorithm 10 --seed 2
ticks-11                   ticks --screen 1280x800 --size 10 --algorithm 11 --seed 2
ticks-12                   ticks --screen 1920x1080 --size 2 --algorithm 12 --seed 2
preview-slots-152x112      preview-slots --window 152x112
preview-slots-200x400      preview-slots --window 200x400
preview-slots-5x5          preview-slots --window 5x5
preview-152x112            preview --window 152x112 --steps 40 --seed 9 --out OUT.png
preview-152x112-window     preview --window 152x112 --steps 23 --seed 9 --as-window --out OUT.png
preview-300x200            preview --window 300x200 --steps 120 --seed 11 --out OUT.png
preview-run-152x112        preview-run --window 152x112 --ms 3000 --seed 9 --out OUT.png
preview-run-key            preview-run --window 200x150 --ms 2000 --seed 3 --key-at 1200 --out OUT.png
run-640x400-default        run --screen 640x400 --seconds 12 --seed 5 --out OUT
run-800x600-fast-escape    run --screen 800x600 --seconds 8 --seed 6 --size 10 --algorithm 3 --fast 50 --color 4 --escape-at 5.5 --out OUT
run-480x640-random         run --screen 480x640 --seconds 10 --seed 7 --size 14 --fast 48 --random --transparent 6 --out OUT
run-two-monitors-escape    run --monitors 1024x768@-1024,-100+1280x800@0,0 --seconds 10 --seed 8 --size 12 --fast 50 --algorithm 5 --escape-at 6.5 --out OUT
run-three-monitors-random  run --monitors 640x480@0,0+800x600@640,0+480x640@-480,0 --seconds 12 --seed 9 --size 16 --fast 49 --random --color 9 --out OUT
run-backdrop-fit           run --screen 640x400 --seconds 6 --seed 4 --size 10 --fast 50 --backdrop FIXTURE --style fit --background 10,20,30 --escape-at 3 --out OUT
run-backdrop-span-monitors run --monitors 800x600@0,0+640x480@800,60 --seconds 6 --seed 3 --size 14 --fast 50 --backdrop FIXTURE --style span --out OUT
CASES
}

# A 96 x 64 RGB picture with a gradient and a frame, as PNG, into $1.
fixture_png() {
  python3 - "$1" <<'PY'
import struct, sys, zlib
w, h = 96, 64
rows = b""
for y in range(h):
    row = b"\0"
    for x in range(w):
        edge = x < 3 or y < 3 or x >= w - 3 or y >= h - 3
        row += bytes((255, 200, 0) if edge else ((x * 255) // w, (y * 255) // h, 128))
    rows += row
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")
open(sys.argv[1], "wb").write(png)
PY
}

# Writes LAB's outputs for every case into DIR.
outputs() {  # lab dir
  local lab=$1 dir=$2 name words out fixture
  rm -rf "$dir"
  mkdir -p "$dir"
  fixture="$dir/fixture.png"
  fixture_png "$fixture"
  while read -r name words; do
    [ -n "$name" ] || continue
    out="$dir/$name"
    words=${words//FIXTURE/$fixture}
    # shellcheck disable=SC2086
    set -- ${words//OUT/$out}
    "$lab" "$@" >"$dir/$name.txt" 2>&1 || echo "exit $?" >>"$dir/$name.txt"
  done < <(cases)
}

if [ "${1:-}" = "--outputs" ]; then
  outputs "$2" "$3"
  exit 0
fi

ref=${1:-HEAD~1}
work=$(mktemp -d)
trap 'git -C "$root" worktree remove --force "$work/tree" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT

echo "== building the lab at $ref and at the work tree"
git worktree add --detach "$work/tree" "$ref" >/dev/null 2>&1
build_lab() {  # source dir, build dir
  cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOLLINDRA_TESTS=OFF -DOLLINDRA_BENCH=OFF \
    >/dev/null && cmake --build "$2" -j "$(nproc)" --target ollindra-lab >/dev/null
}
build_lab "$work/tree" "$work/build-ref" || { echo "the lab at $ref does not build"; exit 2; }
build_lab "$root" "$root/build/identity" || { echo "the lab in the work tree does not build"; exit 2; }

outputs "$work/build-ref/ollindra-lab" "$work/before"
outputs "$root/build/identity/ollindra-lab" "$work/after"
# Outputs name their own folder in a message ("wrote 12 pictures to ..."):
# the same text with the folder's name put back.
sed -i "s|$work/before|DIR|g" "$work/before"/*.txt
sed -i "s|$work/after|DIR|g" "$work/after"/*.txt

count=$(find "$work/before" -type f | wc -l)
if diff -r "$work/before" "$work/after" >"$work/diff.txt"; then
  echo "identical: $count outputs of $(cases | grep -c .) cases, $ref and the work tree"
  exit 0
fi
grep -E '^(Only in|Binary files|diff )' "$work/diff.txt" | head -40
echo "DIFFERENT: the outputs above changed between $ref and the work tree"
exit 1
