#!/usr/bin/env bash
# Run mode from start to end: the saver window is the invisible, topmost,
# key-catching window; flakes build up on the desktop; Escape starts a wipe
# that sweeps the screen from top to bottom in steps of 10, and only when the
# strip reaches the bottom does the program end, with exit code 0 and no
# snow left. A second Escape during a wipe ends the program at once, and the
# screen is repainted: it shows what it showed before the start.
source "$(dirname "$0")/scr_harness.sh" "$@"

reg_quiet_defaults Fast=42
saver_start /s
probe wait-window OllindraSaver 20000 >/dev/null || fail "no saver window"
learn_desktop

info=$(probe info)
for want in caption=Ollindra rect=459,408 client=304x222 visible=1 popup=1 border=0 topmost=1 layered=1 \
            colorkey=1 key=ffffff focus=1 "owner=Ollindra Screensaver"; do
  grep -qxF -- "$want" <<<"$info" || fail "saver window: want $want, have:
$info"
done

# The snow builds up: more and more of the desktop is covered.
first=$(wait_for_snow 0 20) || fail "no flake appeared"
later=$(wait_for_snow $((first + 200)) 20) || fail "the snow did not build up ($first, then $later pixels)"
echo "snow: $first pixels, then $later"

track=$(probe strip-track 10000 --before Escape) || fail "Escape started no wipe"
echo "wipe: $track"
height=$(field screen "$track" | cut -dx -f2)
[ "$(field strip "$track")" = "$(field screen "$track" | cut -dx -f1)x10" ] || fail "strip size: $track"
[ "$(field downward_steps_of_10 "$track")" = 1 ] || fail "the strip did not move down in steps of 10"
[ "$(field last "$track")" -ge "$height" ] || fail "the strip stopped before the bottom"
[ "$(field last_with_saver "$track")" -ge $((height - 10)) ] || fail "the saver ended before the wipe reached the bottom"
saver_expect_exit 20 "after the wipe"
left=$(pixels_unlike "$(shot after)" "$DESKTOP")
[ "$left" -eq 0 ] || fail "$left pixels of snow left after the wipe"

# A second Escape while the exit wipe runs: the program ends at once.
before=$(shot before-second)
saver_start /s
probe wait-window OllindraSaver 20000 >/dev/null || fail "no saver window (second run)"
wait_for_snow 0 20 >/dev/null || fail "no flake appeared (second run)"
track=$(probe strip-track 10000 --before Escape --during Escape) || fail "Escape started no wipe (second run)"
saver_expect_exit 20 "a second Escape"
echo "interrupted wipe: $track"
# The key is pressed when the probe first sees the strip, which on a busy
# machine may be some way down; what matters is that the program ended well
# before the strip reached the bottom, a few steps after the key at most.
pressed=$(field pressed_at "$track")
last=$(field last "$track")
[ "$pressed" -ge 0 ] && [ "$pressed" -lt $((height - 200)) ] || fail "the second Escape came too late to judge: $track"
[ "$last" -lt $((pressed + 150)) ] || fail "the second Escape did not end the wipe at once"
# The repaint it asks for comes from the windows beneath, in their own time.
deadline=$((SECONDS + 5))
while changed=$({ compare -metric AE "$before" "$(shot after-second)" null: 2>&1 || true; } | awk '{ print int($1) }')
  [ "$changed" -gt 0 ]; do
  [ $SECONDS -lt $deadline ] || fail "$changed pixels left unlike the screen before the start after a second Escape"
  sleep 0.2
done
echo "a second Escape: the screen as before the start"
echo "PASS: run mode, snow, wipe and exit"
