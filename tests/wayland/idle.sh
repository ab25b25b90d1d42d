#!/usr/bin/env bash
# --idle on a headless sway, which has no input device: the seat turns idle
# by itself once the idle time has passed since the program asked (and
# since the last key). Nothing is shown while it waits; after --idle 2 the
# snow covers every output within 4 s; a key that is not Escape is input
# that ends the idle and leaves the snow; Escape wipes it and the program
# waits again, the same process with no other; the next idle brings the
# snow back. The settings file is read at each start: a change made
# between two idles counts (the outputs), a bad line is reported by file
# and line each time and the rest kept (the speed). SIGTERM ends it by that
# signal; the compositor's end while it waits, with exit 1.
source "$(dirname "$0")/wayland_harness.sh" "$@"
sway_start 2
# Low outputs, so the exit wipe (a band of 10 rows each 30 ms) ends well
# within the idle time after Escape, and the wait between is seen.
sway_output HEADLESS-1 mode --custom 960x240 position 0 0
sway_output HEADLESS-2 mode --custom 960x240 position 960 0
conf=$XDG_CONFIG_HOME/ollindra/ollindra.conf
mkdir -p "$(dirname "$conf")"
printf '# the test'"'"'s\nfast = 50\nsize = big\nalgorithm = scatter\n' >"$conf"
ms() { echo $(($(date +%s%N) / 1000000)); }

started=$(ms)
program_start --idle 2 -seed 5
waiting() { grep -q 'the snow comes after 2 s idle (told by org_kde_kwin_idle)' "$WORK/program.err"; }
wait_until 5 "the idle mode's start" waiting
for output in HEADLESS-1 HEADLESS-2; do clear_of_snow "$output" || fail "$output: snow before the idle time"; done
looked=$(($(ms) - started))
[ "$looked" -lt 2000 ] || fail "the first look took $looked ms: too late to tell"
echo "before the idle time: nothing shown ($looked ms after the start)"

snow_everywhere() { snow_over HEADLESS-1 1000 && snow_over HEADLESS-2 1000; }
wait_until 10 "snow on both outputs" snow_everywhere
took=$(($(ms) - started))
[ "$took" -lt 4500 ] || fail "the snow came $took ms after the start, not within 4 s of --idle 2"
echo "after the idle time: snow on both outputs $took ms after the start"

# A key that does not end the saver ends the idle: the snow stays, past a
# further idle time.
press a
sleep 3
snow_everywhere || fail "a key other than Escape took the snow away"
[ -z "$(ps -o pid= --ppid "$PROGRAM_PID")" ] || fail "the program has children: $(ps --ppid "$PROGRAM_PID")"
echo "a key other than Escape: the snow stays"

# Between two idles, the file changes: the next snow is on HEADLESS-2 only.
printf 'outputs = HEADLESS-2\n' >>"$conf"
press Escape
clear_everywhere() { clear_of_snow HEADLESS-1 && clear_of_snow HEADLESS-2; }
wait_until 10 "the exit wipe" clear_everywhere
wiped=$(ms)
program_running || fail "the program ended after the exit wipe ($(cat "$WORK/program.err"))"
shot "wiped" HEADLESS-1
echo "Escape: wiped to the desktop, still waiting"

wait_until 10 "snow again on HEADLESS-2" snow_over HEADLESS-2 1000
echo "the next idle: snow again $(($(ms) - wiped)) ms after the wipe"
clear_of_snow HEADLESS-1 || fail "HEADLESS-1: snow, though the file now names HEADLESS-2 alone"
shot "again" HEADLESS-2
complaint="$conf:3: -size: 'big' is not a whole number; the line is skipped"
[ "$(grep -cF "$complaint" "$WORK/program.err")" = 2 ] ||
  fail "the bad line was not reported once a start: $(cat "$WORK/program.err")"
echo "the settings file: read at each start, its bad line reported each time"

# A stop signal while it snows: the surfaces go, it ends by that signal.
kill -TERM "$PROGRAM_PID"
program_wait_exit 10 || fail "SIGTERM did not end it"
[ "$PROGRAM_RC" = 143 ] || fail "ended with $PROGRAM_RC after SIGTERM, not by the signal"
clear_everywhere || fail "snow left after SIGTERM"
echo "SIGTERM: ended by it, no snow left"

# The compositor gone while it waits: exit 1, saying so.
program_start --idle 100
wait_until 5 "the idle mode's second start" grep -q 'the snow comes after 100 s idle' "$WORK/program.err"
sway_stop
program_wait_exit 10 || fail "the program outlived the compositor"
[ "$PROGRAM_RC" = 1 ] || fail "exit code $PROGRAM_RC without a compositor, not 1"
grep -q '^ollindra-wayland: the connection to the compositor broke' "$WORK/program.err" ||
  fail "no word of the compositor's end: $(cat "$WORK/program.err")"
echo "the compositor gone while it waits: exit 1"
echo "PASS"
