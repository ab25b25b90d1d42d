#!/usr/bin/env bash
# The Debian package on this machine (root; run.sh has lintian look at it
# with the source package): dpkg installs it; a user's
# `sh /usr/share/ollindra/add-to-xscreensaver` puts Ollindra at the head of
# the user's list of hacks (the system's list after it), and the real
# XScreenSaver daemon, as that unprivileged user, runs the installed hack by
# name from that list (snow on the screen) and stops it; removing the
# package leaves none of its files.
#   deb.sh PACKAGE.deb VERSION PROBE   (PROBE: ollindra-x11-probe)
deb=$(realpath "$1") version=$2
source "$(dirname "$0")/../x11/hack_harness.sh" /usr/libexec/xscreensaver/ollindra "$3"
source "$(dirname "$0")/../shell/test_user.sh"
source "$(dirname "$0")/../shell/xscreensaver.sh"
[ "$(id -u)" = 0 ] || fail "installs a package: run as root"

! dpkg-query -W -f='${Status}' ollindra 2>/dev/null | grep -q "ok installed" ||
  fail "ollindra is installed already: this test would remove it"
dpkg -i "$deb" >"$WORK/dpkg.log" 2>&1 || fail "dpkg -i: $(cat "$WORK/dpkg.log")"
on_exit "dpkg -r ollindra >/dev/null 2>&1"
files=$(dpkg -L ollindra)
echo "installed: $(grep -c . <<<"$files") paths"
"$HACK" --version | grep -qx "ollindra $version" || fail "the installed hack says $("$HACK" --version)"
for f in /usr/libexec/xscreensaver/ollindra /usr/share/xscreensaver/config/ollindra.xml \
         /usr/share/man/man6/ollindra.6.gz /usr/share/doc/ollindra/copyright /usr/share/doc/ollindra/changelog.gz; do
  grep -qx "$f" <<<"$files" || fail "$f is not in the package"
done
man -l /usr/share/man/man6/ollindra.6.gz 2>/dev/null | grep 'ollindra - fractal snowflakes' >/dev/null || fail "the manual page does not format"
dpkg-query -W -f='${Depends}\n${Recommends}\n' ollindra | tee "$WORK/depends"
grep -q 'libx11-6' "$WORK/depends" && grep -q 'libxrender1' "$WORK/depends" && grep -q 'libxrandr2' "$WORK/depends" &&
  grep -q 'libxext6' "$WORK/depends" || fail "the dependencies miss X11, RENDER, RandR or Xext"
grep -q '^xscreensaver' <(sed -n 2p "$WORK/depends") || fail "XScreenSaver is not recommended"

# A user adds it to the list, as the package's description says.
test_user_setup
as_test_user sh /usr/share/ollindra/add-to-xscreensaver
as_test_user sh /usr/share/ollindra/add-to-xscreensaver | grep -q already || fail "a second run added it again"
first=$(grep -m1 -A1 '^programs:' "$TEST_HOME/.xscreensaver" | tail -1)
grep -q '^[[:space:]]*ollindra --root' <<<"$first" || fail "Ollindra is not first in the list: $first"
grep -q 'maze --root' "$TEST_HOME/.xscreensaver" || fail "the system's hacks are not in the user's list"
xscreensaver_config --append
HACK_PATTERN='(^|/)ollindra --?root'

xvfb_start 1024x768
xscreensaver_start
xscreensaver_activate
wait_until 20 "snow on the screen" bright_over root 3000
probe snap root "$WORK/snow.ppm"
keep_shot snow "$WORK/snow.ppm"
grep -q 'forked "ollindra --\?root' "$XSCREENSAVER_LOG" ||
  fail "the daemon did not run the hack by name: $(grep -i forked "$XSCREENSAVER_LOG")"
echo "ok: the daemon runs the packaged hack from the user's list ($(probe bright root) bright pixels)"
xscreensaver-command -deactivate >/dev/null
wait_until 10 "the hack to end" hack_gone
xscreensaver_stop

# Out of the list again, and the package removed without a trace.
as_test_user sh /usr/share/ollindra/add-to-xscreensaver --remove >/dev/null
! grep -q 'ollindra' "$TEST_HOME/.xscreensaver" || fail "--remove left Ollindra in the list"
dpkg -r ollindra >"$WORK/dpkg.log" 2>&1 || fail "dpkg -r: $(cat "$WORK/dpkg.log")"
left=""
while read -r f; do
  [ -d "$f" ] && continue
  [ -e "$f" ] && left+=" $f"
done <<<"$files"
[ -z "$left" ] || fail "left after removal:$left"
[ ! -e /usr/share/doc/ollindra ] && [ ! -e /usr/share/ollindra ] || fail "the package's folders stay"
! dpkg-query -W -f='${Status}' ollindra 2>/dev/null | grep -q installed || fail "dpkg still knows the package"
echo "ok: removed, nothing left"
echo "PASS: deb"
