#!/usr/bin/env bash
# Snow on three outputs of a headless sway: 1600x900 and 1024x768 at scale
# 1, and 1280x720 at scale 2. Each gets snow of its own, laid out for its
# size; the scale-2 output's is drawn in its own pixels (as sharp as the
# screen: a 1280x720 buffer at buffer scale 2, and not doubled from half as
# many), and nothing is drawn where no output is. The exit wipe steps 10 pixels at a time at scale 1 and 20 at
# scale 2 (seen in the damage the program sends, which WAYLAND_DEBUG
# shows); after it the program exits 0 and every output shows the desktop.
source "$(dirname "$0")/wayland_harness.sh" "$@"
sway_start 2
sway_output HEADLESS-1 mode --custom 1600x900 position 0 0 scale 1
sway_output HEADLESS-2 mode --custom 1024x768 position 1600 0 scale 1
swaymsg create_output >/dev/null
third_output() { output_names | grep -qx HEADLESS-3; }
wait_until 10 "a third output" third_output
sway_output HEADLESS-3 mode --custom 1280x720 position 2624 0 scale 2

WAYLAND_DEBUG=client program_start -fast 50 -seed 4
declare -A size=([HEADLESS-1]="1600 900" [HEADLESS-2]="1024 768" [HEADLESS-3]="1280 720")
for output in HEADLESS-1 HEADLESS-2 HEADLESS-3; do
  wait_until 20 "snow on $output" snow_over "$output" 3000
  shot "snow-$output" "$output"
  read -r w h n < <(probe count "$WORK/snow-$output.png" "$DESKTOP")
  [ "$w $h" = "${size[$output]}" ] || fail "$output: a picture of $w x $h, not ${size[$output]}"
  # Drawn at half the pixels and doubled, nearly every 2 x 2 block of the
  # snow would be one colour.
  sharp=$(probe blocks "$WORK/snow-$output.png" "$DESKTOP")
  [ "$sharp" -lt 200 ] || fail "$output: $sharp per thousand of the snow's 2x2 blocks are one colour: not sharp"
  echo "$output: $w x $h, $n pixels of snow, $sharp per thousand 2x2 blocks of one colour"
done

# The whole layout (grim doubles it for the scale-2 output): below the two
# shorter outputs there is no output, and nothing there.
grim "$WORK/all.png"
outside=$(( $(probe region "$WORK/all.png" 000000 3200 1536 2048 264 0) +
            $(probe region "$WORK/all.png" 000000 5248 720 1280 1080 0) ))
[ "$outside" -eq 0 ] || fail "$outside pixels drawn where no output is"

press Escape
program_wait_exit 20 || fail "the exit wipe did not end within 20 s"
[ "$PROGRAM_RC" = 0 ] || fail "exit code $PROGRAM_RC"
! grep -q '^ollindra-wayland:' "$WORK/program.err" || fail "the program said: $(grep '^ollindra-wayland:' "$WORK/program.err")"
for output in HEADLESS-1 HEADLESS-2 HEADLESS-3; do
  clear_of_snow "$output" || fail "$output: snow left after the exit"
done

# The scale-2 surface's buffers are in the output's own pixels.
grep -q 'set_buffer_scale(2)' "$WORK/program.err" || fail "scale 2: no buffer scale of 2"
grep -q 'create_buffer(new id wl_buffer@[0-9]*, 0, 1280, 720, 5120, 0)' "$WORK/program.err" ||
  fail "scale 2: no 1280x720 buffer"

# The strip's bands: damage the whole width of an output.
bands() { grep -o "damage_buffer(0, [0-9]*, $1, [0-9]*)" "$WORK/program.err" | tr -d '(),' | awk '{print $2, $4}'; }
bands 1280 | awk '$1 % 20 || $2 % 20 {bad++} END {exit bad > 0}' ||
  fail "scale 2: a band not on 20-pixel steps: $(bands 1280 | awk '$1 % 20 || $2 % 20' | head -3 | tr '\n' ' ')"
[ "$(bands 1280 | wc -l)" -ge 30 ] || fail "scale 2: too few bands of the wipe"
bands 1600 | awk '$2 == 10 {ten++} END {exit ten == 0}' || fail "scale 1: no band 10 pixels high"
echo "exit wipe: bands of 20 at scale 2, of 10 at scale 1; exit 0, no snow left"
echo "PASS"
