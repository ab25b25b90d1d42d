#!/usr/bin/env bash
# `cmake --install` of ollindra-wayland's component puts the program on the
# users' PATH and its manual page in section 6, and nothing else (no
# autostart entry for all users); the installed program runs and the page
# formats without a warning. Argument: the build folder.
source "$(dirname "$0")/../shell/harness.sh"
build=$1

cmake --install "$build" --component ollindra-wayland --prefix "$WORK/usr" >"$WORK/install.log" ||
  fail "cmake --install: $(cat "$WORK/install.log")"
installed=$(cd "$WORK" && find usr -type f | sort)
echo "$installed"
[ "$installed" = "$(printf 'usr/bin/ollindra-wayland\nusr/share/man/man6/ollindra-wayland.6')" ] ||
  fail "installed other files than the program and its manual page"
"$WORK/usr/bin/ollindra-wayland" --help | grep -q '^Usage: ollindra-wayland' || fail "the installed program does not run"
LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$WORK/usr/share/man/man6/ollindra-wayland.6" >"$WORK/man.txt" 2>"$WORK/man.err" ||
  fail "man failed: $(cat "$WORK/man.err")"
[ ! -s "$WORK/man.err" ] || fail "the manual page has warnings: $(cat "$WORK/man.err")"
grep -Eq "ollindra-wayland +- +fractal +snowflakes" "$WORK/man.txt" || fail "the manual page does not format: $(head -5 "$WORK/man.txt")"
echo "PASS"
