#!/usr/bin/env bash
# `cmake --install` puts the hack, its settings description and its manual
# page where Debian's XScreenSaver keeps its own hacks, their descriptions
# and manual pages (as its packages list them); the description is well
# formed XML. Argument: the build folder. (Its component alone: a build
# with ollindra-wayland installs that program too.)
source "$(dirname "$0")/hack_harness.sh" "$@"
build=${TEST_ARGS[0]}

cmake --install "$build" --component ollindra --prefix "$WORK/usr" >"$WORK/install.log" || fail "cmake --install: $(cat "$WORK/install.log")"
installed=$(cd "$WORK" && find usr -type f | sort)
echo "$installed"
[ "$(wc -l <<<"$installed")" = 3 ] || fail "installed more or less than three files"

# Where Debian's packages put the same kinds of file, the prefix being /usr.
debian=$(dpkg -L xscreensaver-data)
for file in usr/libexec/xscreensaver/ollindra usr/share/xscreensaver/config/ollindra.xml usr/share/man/man6/ollindra.6; do
  grep -qx "$file" <<<"$installed" || fail "$file not installed"
  grep -q "^/$(dirname "$file")/" <<<"$debian" || fail "Debian's XScreenSaver keeps nothing in /$(dirname "$file")"
done
[ -x "$WORK/usr/libexec/xscreensaver/ollindra" ] || fail "the hack is not executable"
"$WORK/usr/libexec/xscreensaver/ollindra" --help | grep -q '^Usage: ollindra' || fail "the installed hack does not run"
xmllint --noout "$WORK/usr/share/xscreensaver/config/ollindra.xml" || fail "the settings description is not well formed"
man -l "$WORK/usr/share/man/man6/ollindra.6" 2>"$WORK/man.err" | grep -q 'ollindra - fractal snowflakes' ||
  fail "the manual page does not format: $(cat "$WORK/man.err")"
echo "PASS"
