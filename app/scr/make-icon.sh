#!/usr/bin/env bash
# Draws the program's icon, a white six-armed snowflake on a deep blue disc,
# at 16, 32, 48 and 256 pixels into ollindra.ico (kept in the repository, so
# a build needs no ImageMagick). Run again only to change the picture.
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# One arm, pointing up from the centre of a 256 x 256 canvas, with two pairs
# of side branches; the flake is that arm turned by 0, 60, ..., 300 degrees.
arm="line 128,128 128,34 line 128,70 106,50 line 128,70 150,50 line 128,96 112,82 line 128,96 144,82"
draw=()
for angle in 0 60 120 180 240 300; do
  draw+=(-draw "translate 128,128 rotate $angle translate -128,-128 $arm")
done

convert -size 256x256 xc:none \
  -fill '#1d4f86' -stroke none -draw "circle 128,128 128,6" \
  -fill none -stroke white -strokewidth 14 "${draw[@]}" \
  -fill white -stroke none -draw "circle 128,128 128,114" \
  "$tmp/flake.png"

for s in 16 32 48; do
  convert "$tmp/flake.png" -resize ${s}x${s} "$tmp/flake-$s.png"
done
convert "$tmp/flake-16.png" "$tmp/flake-32.png" "$tmp/flake-48.png" "$tmp/flake.png" -depth 8 ollindra.ico
