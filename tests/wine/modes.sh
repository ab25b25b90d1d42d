#!/usr/bin/env bash
# The command line: no argument and /s run the saver; /a ends at once with
# exit code 0, before any setting is read (the key is not created).
source "$(dirname "$0")/scr_harness.sh" "$@"

for args in "" "/s" "/S" "-s:0"; do
  reg_quiet_defaults
  # shellcheck disable=SC2086
  saver_start $args
  probe wait-window OllindraSaver 20000 >/dev/null || fail "'$args': no saver window"
  probe key Escape
  saver_expect_exit 30 "'$args'"
  echo "ok: '$args' runs the saver"
done

for args in "/a" "/A" "-a"; do
  reg_clear
  saver_start $args
  saver_expect_exit 30 "'$args'"
  ! reg query "$KEY" >/dev/null 2>&1 || fail "'$args' read the settings: $(reg_values | tr '\n' ' ')"
  echo "ok: '$args' ends at once"
done
echo "PASS: modes"
