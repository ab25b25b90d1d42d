#!/usr/bin/env bash
# The Windows installer under Wine, in a prefix and display of its own,
# for a user whose profile folder has a space in its name ("Ann Smith"):
#   a silent install for the current user makes the installed saver the
#   user's screen saver: SCRNSAVE.EXE holds the short path, and the saver
#   starts from it as a command line (snow, Escape, exit 0); its entry in
#   Apps & features, and the Start-menu entry that selects it again; on a
#   volume without short names SCRNSAVE.EXE holds the long path, unquoted,
#   and the saver starts from that too; a silent uninstall removes the
#   files, both entries and the selection and keeps the settings; the .scr
#   for each machine (x64: the x64 one; x86 and Arm64: the x86 one; another
#   machine: none, exit 1633); an older version upgraded leaves one entry
#   and the newer files; a silent install for everyone puts the saver in
#   Wine's 64-bit system folder; the interactive flows, page by page, with a
#   screenshot of each (kept in SHOTS): for everyone (the recommended choice)
#   by a user without administrator rights, replacing their own install,
#   and just for the user.
# The installer is the 64-bit twin of the release's, from the same script,
# with its test hooks (the machine, the account, short names): this Wine
# runs no 32-bit program and shows one machine, an administrator, and short
# names everywhere.
#   installer.sh WORK VERSION SHOTS   (WORK: release.sh's work folder, made
#                                      with --test-installer)
set -Eeuo pipefail
trap 'echo "FAIL: installer.sh:$LINENO: \"$BASH_COMMAND\" exited with $?" >&2' ERR
work=$(realpath "$1") version=$2 shots=$3
root=$(cd "$(dirname "$0")/../.." && pwd)
setup=$work/test/ollindra-$version-setup-amd64.exe
scr=$work/stage/win64/ollindra.scr scr32=$work/stage/win32/ollindra.scr
[ -f "$setup" ] || { echo "FAIL: no $setup (release.sh --test-installer)" >&2; exit 1; }
mkdir -p "$shots"
tmp=$(mktemp -d "${TMPDIR:-/tmp}/ollindra-installer.XXXXXX")
probe=$tmp/installer-probe.exe
x86_64-w64-mingw32-gcc -municode -O2 -s -o "$probe" "$root/tests/release/installer-probe.c" -lole32 -luuid

# Wine names the profile folder after USER when it makes the prefix.
export USER="Ann Smith"
profile='C:\users\Ann Smith'
source "$root/tests/shell/wine.sh"
rm -rf "$work/wine"
cleanup() { local rc=$?; wine_stop; rm -rf "$tmp"; exit $rc; }
trap cleanup EXIT
wine_start "$work/wine"
drive_c=$WINEPREFIX/drive_c

fail() { echo "FAIL: $*" >&2; exit 1; }
reg() { timeout 60 wine reg "$@" </dev/null 2>/dev/null | tr -d '\r'; return "${PIPESTATUS[0]}"; }
# reg_value KEY NAME: the value's data, empty when there is none.
reg_value() { reg query "$1" /v "$2" 2>/dev/null | awk -v n="$2" '$1 == n { $1 = ""; $2 = ""; sub(/^ +/, ""); print }' || true; }
unix_path() { timeout 30 wine winepath -u "$1" </dev/null 2>/dev/null | tr -d '\r'; }
# wait_for SECONDS WHAT COMMAND...
wait_for() {
  local deadline=$((SECONDS + $1)) what=$2
  shift 2
  until "$@"; do
    [ $SECONDS -lt $deadline ] || fail "$what: not within the time"
    sleep 0.2
  done
}

desktop='HKCU\Control Panel\Desktop'
user_entry='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Ollindra'
all_entry='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Ollindra'
user_scr="$profile"'\AppData\Local\Programs\Ollindra\ollindra.scr'
user_dir=$(unix_path "$profile"'\AppData\Local\Programs\Ollindra')
[ -n "$user_dir" ] || fail "winepath gave nothing"
[ -d "$(unix_path "$profile")" ] || fail "the prefix's profile is not $profile"
shortcut=$(unix_path "$profile"'\AppData\Roaming\Microsoft\Windows\Start Menu\Programs\Ollindra screen saver.lnk')

# Entries for Ollindra in either hive.
entries() { { reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s; reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s; } 2>/dev/null |
  grep -c 'DisplayName.*REG_SZ.*Ollindra$' || true; }
uninstalled_user() { ! reg query "$user_entry" >/dev/null 2>&1 && [ ! -e "$user_dir" ] && [ ! -e "$shortcut" ]; }
# uninstall_user: the user's own install removed silently, waited for.
uninstall_user() {
  timeout 60 wine "$user_dir/uninstall.exe" /S </dev/null >/dev/null 2>&1 || fail "the silent uninstall ended with $?"
  wait_for 60 "the uninstall" uninstalled_user
}

# Snow: the screen shows Wine's desktop (its most frequent colour, not the
# black of an X screen without it) and thousands of pixels unlike it.
snow() {
  import -window root "$tmp/now.png"
  local bg n
  bg=$(convert "$tmp/now.png" -format '%c' histogram:info:- | sort -rn | awk 'NR == 1' | sed -E 's/.*(#[0-9A-Fa-f]{6}).*/\1/')
  [ "$bg" != "#000000" ] || return 1
  n=$({ compare -metric AE "$tmp/now.png" -size 1280x800 "xc:$bg" null: 2>&1 || true; } | awk '{ print int($1) }')
  [ "$n" -gt 2000 ]
}
# start_selected SHOT: the saver SCRNSAVE.EXE names, started from it with
# /s as one command line: snow (its picture kept as SHOT), Escape, exit 0.
start_selected() {
  timeout 120 wine "$probe" run "$(reg_value "$desktop" SCRNSAVE.EXE) /s" </dev/null >/dev/null 2>&1 &
  local saver=$! rc=0
  wait_for 60 "snow from the saver SCRNSAVE.EXE names" snow
  cp "$tmp/now.png" "$shots/$1.png"
  xdotool key Escape
  wait "$saver" || rc=$?
  [ $rc = 0 ] || fail "the saver SCRNSAVE.EXE names ended with $rc"
}
# shortcut_is SCR: the Start-menu entry runs InstallScreenSaver on SCR, as
# Explorer's Install on a .scr does, with the saver's icon.
shortcut_is() {
  [ -f "$shortcut" ] || fail "no Start-menu entry $shortcut"
  local link
  link=$(timeout 30 wine "$probe" link "$(timeout 30 wine winepath -w "$shortcut" </dev/null 2>/dev/null | tr -d '\r')" \
         </dev/null 2>/dev/null | tr -d '\r') || fail "the Start-menu entry cannot be read"
  [ "$(sed -n 1p <<<"$link")" = 'C:\windows\system32\rundll32.exe' ] || fail "the Start-menu entry runs $(sed -n 1p <<<"$link")"
  [ "$(sed -n 2p <<<"$link")" = "desk.cpl,InstallScreenSaver $1" ] || fail "the Start-menu entry's arguments are $(sed -n 2p <<<"$link")"
  [ "$(sed -n 3p <<<"$link")" = "$1" ] || fail "the Start-menu entry's icon is $(sed -n 3p <<<"$link")"
}

# --- a silent install for the current user ---------------------------------
timeout 120 wine "$setup" /S </dev/null >/dev/null 2>&1 || fail "the silent install ended with $?"
selected=$(reg_value "$desktop" SCRNSAVE.EXE)
[ -n "$selected" ] || fail "SCRNSAVE.EXE not set"
installed=$(unix_path "$selected")
[ -f "$installed" ] || fail "SCRNSAVE.EXE names $selected, which is no file"
[ "$(realpath "$installed")" = "$(realpath "$user_dir/ollindra.scr")" ] || fail "SCRNSAVE.EXE names $selected, not the installed saver"
[[ "$selected" != *" "* ]] || fail "SCRNSAVE.EXE holds $selected, with a space, where a short path has none"
cmp -s "$installed" "$scr" || fail "the installed saver is not the release's x86_64 .scr"
[ "$(reg_value "$desktop" ScreenSaveActive)" = 1 ] || fail "ScreenSaveActive is not 1"
[ "$(reg_value "$user_entry" DisplayVersion)" = "$version" ] || fail "the entry's DisplayVersion is not $version"
[ "$(reg_value "$user_entry" DisplayName)" = Ollindra ] || fail "the entry's DisplayName is not Ollindra"
[ -n "$(reg_value "$user_entry" Publisher)" ] || fail "the entry has no publisher"
[ -n "$(reg_value "$user_entry" QuietUninstallString)" ] || fail "the entry has no QuietUninstallString"
shortcut_is "$user_scr"
echo "ok: silent install for the user: $selected selected, entry $version by $(reg_value "$user_entry" Publisher)," \
     "Start-menu entry to select it again"

start_selected installed-saver-snow
reg query 'HKCU\Software\Ollindra' /v Fast >/dev/null || fail "the saver wrote no settings"
echo "ok: the installed saver starts from SCRNSAVE.EXE, snows, Escape ends it with 0"

# --- a silent uninstall ------------------------------------------------------
quiet=$(reg_value "$user_entry" QuietUninstallString)
[[ "$quiet" == *'" /S' ]] || fail "QuietUninstallString is $quiet"
uninstaller=${quiet#\"}
uninstaller=${uninstaller%%\"*}
timeout 60 wine "$uninstaller" /S </dev/null >/dev/null 2>&1 || fail "the silent uninstall ended with $?"
# The uninstaller goes on from a copy of itself after its start returns.
wait_for 60 "the uninstall" uninstalled_user
[ ! -e "$user_dir" ] || fail "left behind: $(find "$user_dir")"
[ -z "$(reg_value "$desktop" SCRNSAVE.EXE)" ] || fail "SCRNSAVE.EXE still set: $(reg_value "$desktop" SCRNSAVE.EXE)"
reg query 'HKCU\Software\Ollindra' /v Fast >/dev/null || fail "the uninstall took the settings"
echo "ok: silent uninstall: files, both entries and selection gone, settings kept"

# --- a volume without short names ------------------------------------------
# GetShortPathName gives the long path back: SCRNSAVE.EXE holds it as it is,
# space and all, unquoted, and the saver starts from it.
OLLINDRA_TEST_NO_SHORT_NAMES=1 timeout 120 wine "$setup" /S </dev/null >/dev/null 2>&1 ||
  fail "the install without short names ended with $?"
[ "$(reg_value "$desktop" SCRNSAVE.EXE)" = "$user_scr" ] ||
  fail "without short names SCRNSAVE.EXE holds $(reg_value "$desktop" SCRNSAVE.EXE), not $user_scr"
start_selected installed-saver-long-path-snow
uninstall_user
[ -z "$(reg_value "$desktop" SCRNSAVE.EXE)" ] || fail "the uninstall left the long path selected"
echo "ok: without short names: SCRNSAVE.EXE holds $user_scr; the saver starts from it; the uninstall clears it"

# --- the .scr for each machine -----------------------------------------------
# Windows numbers the machines as their executables do: 34404 x64, 332 x86,
# 43620 Arm64 (which runs the x86 .scr on Windows 10 and 11 alike).
for case in "34404 x64 $scr" "332 x86 $scr32" "43620 Arm64 $scr32"; do
  read -r machine name expected <<<"$case"
  OLLINDRA_TEST_MACHINE=$machine timeout 120 wine "$setup" /S </dev/null >/dev/null 2>&1 ||
    fail "the install on $name ended with $?"
  cmp -s "$user_dir/ollindra.scr" "$expected" || fail "on $name the installed saver is not $expected"
  uninstall_user
done
# Wine hands on the low byte of an exit code: 1633 comes as 97.
rc=0
OLLINDRA_TEST_MACHINE=452 timeout 120 wine "$setup" /S </dev/null >/dev/null 2>&1 || rc=$?
[ $rc = $((1633 % 256)) ] || fail "on a 32-bit Arm machine the install ended with $rc, not 1633"
[ ! -e "$user_dir" ] && [ "$(entries)" = 0 ] || fail "on a 32-bit Arm machine the install put something down"
echo "ok: x64 gets the x64 .scr, x86 and Arm64 the x86 one; another machine nothing, exit 1633"

# --- an upgrade --------------------------------------------------------------
makensis -V1 -DVERSION=0.9.0 -DTARGET_AMD64 -DSCR64="$work/stage/win32/ollindra.scr" -DSCR32="$work/stage/win32/ollindra.scr" \
  -DICON="$work/src/app/scr/ollindra.ico" -DOUTFILE="$tmp/old-setup.exe" "$work/src/packaging/windows/ollindra.nsi" >/dev/null
timeout 120 wine "$tmp/old-setup.exe" /S </dev/null >/dev/null 2>&1 || fail "the old version's install ended with $?"
[ "$(reg_value "$user_entry" DisplayVersion)" = 0.9.0 ] || fail "the old version is not installed"
timeout 120 wine "$setup" /S </dev/null >/dev/null 2>&1 || fail "the upgrade ended with $?"
[ "$(entries)" = 1 ] || fail "$(entries) entries after the upgrade"
[ "$(reg_value "$user_entry" DisplayVersion)" = "$version" ] || fail "the entry is not $version after the upgrade"
cmp -s "$user_dir/ollindra.scr" "$scr" || fail "the upgrade left the old saver"
echo "ok: 0.9.0 upgraded to $version: one entry, the new saver"
uninstall_user

# --- a silent install for everyone ---------------------------------------
system_scr=$drive_c/windows/system32/ollindra.scr
# Without administrator rights it does nothing and says so: 740 (228 in
# Wine's low byte).
rc=0
OLLINDRA_TEST_ACCOUNT=User timeout 120 wine "$setup" /S /AllUsers </dev/null >/dev/null 2>&1 || rc=$?
[ $rc = $((740 % 256)) ] || fail "a silent install for everyone without the rights ended with $rc, not 740"
[ ! -e "$system_scr" ] && [ "$(entries)" = 0 ] || fail "a silent install for everyone without the rights put something down"
timeout 120 wine "$setup" /S /AllUsers </dev/null >/dev/null 2>&1 || fail "the install for everyone ended with $?"
[ -f "$system_scr" ] || fail "no ollindra.scr in Wine's 64-bit system folder"
cmp -s "$system_scr" "$scr" || fail "the system folder's saver is not the x86_64 .scr"
[ "$(reg_value "$all_entry" DisplayVersion)" = "$version" ] || fail "no entry for everyone"
! reg query "$user_entry" >/dev/null 2>&1 || fail "an install for everyone made a user's entry"
uninstaller=$(reg_value "$all_entry" InstallLocation)
echo "ok: for everyone: $system_scr, entry under HKLM, uninstaller in $uninstaller; without the rights nothing, exit 740"
timeout 60 wine "$uninstaller\\uninstall.exe" /S </dev/null >/dev/null 2>&1
all_gone() { ! reg query "$all_entry" >/dev/null 2>&1 && [ ! -e "$system_scr" ] && [ ! -e "$(unix_path "$uninstaller")" ]; }
wait_for 60 "the uninstall for everyone" all_gone
[ ! -e "$(unix_path "$uninstaller")" ] || fail "left behind: $(unix_path "$uninstaller")"
echo "ok: uninstalled for everyone"

# --- the interactive flows ---------------------------------------------------
window() { [ -n "$(xdotool search --name "^Ollindra" 2>/dev/null | head -1)" ]; }
# A page has come when the screen differs from the last page's and holds
# still over two looks.
last_page=$tmp/none.rgb
: >"$last_page"
settled() {
  import -window root -depth 8 "rgb:$tmp/look2.rgb"
  if cmp -s "$tmp/look2.rgb" "$tmp/look1.rgb" && ! cmp -s "$tmp/look2.rgb" "$last_page"; then return 0; fi
  mv "$tmp/look2.rgb" "$tmp/look1.rgb"
  return 1
}
page() {  # NAME: waits for the next page and keeps a picture of it
  wait_for 30 "the installer's window" window
  : >"$tmp/look1.rgb"
  wait_for 30 "the installer's page $1" settled
  cp "$tmp/look2.rgb" "$tmp/page.rgb"
  last_page=$tmp/page.rgb
  convert -size 1280x800 -depth 8 "rgb:$last_page" "$shots/installer-$1.png"
  echo "page: $1 ($shots/installer-$1.png)"
}
next_page() {  # waits for the next page, as one seen before
  : >"$tmp/look1.rgb"
  wait_for 30 "the installer's next page" settled
  cp "$tmp/look2.rgb" "$tmp/page.rgb"
  last_page=$tmp/page.rgb
}
all_installed() { [ "$(reg_value "$all_entry" DisplayVersion)" = "$version" ] && [ -f "$system_scr" ]; }
# finish: leaves the Screen Saver Settings closed (Space unticks the box,
# Return ends) and waits for the installer's exit code 0.
finish() {
  xdotool key space
  wait_for 10 "the box unticked" settled
  xdotool key Return
  local rc=0
  wait "$1" || rc=$?
  [ $rc = 0 ] || fail "the interactive install ended with $rc"
}

# For everyone, the recommended choice, by a user without administrator
# rights who has Ollindra installed for themselves: Windows starts an
# elevated copy for the files; the user's own install goes, and the one for
# everyone becomes their screen saver.
timeout 120 wine "$setup" /S </dev/null >/dev/null 2>&1 || fail "the user's own install ended with $?"
OLLINDRA_TEST_ACCOUNT=User timeout 300 wine "$setup" </dev/null >/dev/null 2>&1 &
flow=$!
page 1-welcome
xdotool key Return
page 2-licence
xdotool key Return
page 3-choice-recommended
xdotool key Return
# The selection is the installer's last step before the finish page.
everyone_selected() { all_installed && [ "$(reg_value "$desktop" SCRNSAVE.EXE)" = 'C:\windows\system32\ollindra.scr' ]; }
wait_for 60 "the install for everyone" everyone_selected
page 4-finish-everyone
finish "$flow"
uninstalled_user || fail "the user's own install is still there beside the one for everyone"
[ "$(entries)" = 1 ] || fail "$(entries) entries after the install for everyone"
cmp -s "$system_scr" "$scr" || fail "the system folder's saver is not the x86_64 .scr"
echo "ok: for everyone, as a user: installed by the elevated copy, selected, the user's own install removed"
uninstaller=$(reg_value "$all_entry" InstallLocation)
timeout 60 wine "$uninstaller\\uninstall.exe" /S </dev/null >/dev/null 2>&1
wait_for 60 "the uninstall for everyone" all_gone

# Just for me.
timeout 300 wine "$setup" </dev/null >/dev/null 2>&1 &
flow=$!
wait_for 30 "the installer's window" window
next_page
xdotool key Return
next_page
xdotool key Return
next_page
xdotool key alt+j
page 5-choice-just-for-me
xdotool key Return
# The Start-menu entry is the installer's last step before the finish page.
done_page() { [ -f "$user_dir/uninstall.exe" ] && [ -f "$shortcut" ]; }
wait_for 60 "the files of the install just for the user" done_page
page 6-finish-just-for-me
finish "$flow"
[ "$(reg_value "$user_entry" DisplayVersion)" = "$version" ] || fail "the install just for the user made no entry"
[ -n "$(reg_value "$desktop" SCRNSAVE.EXE)" ] || fail "the install just for the user selected nothing"
shortcut_is "$user_scr"
! reg query "$all_entry" >/dev/null 2>&1 || fail "the install just for the user made an entry for everyone"
echo "ok: the interactive installs, pages in $shots"
echo "PASS: installer"
