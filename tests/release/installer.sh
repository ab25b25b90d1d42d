#!/usr/bin/env bash
# The Windows installer under Wine, in a prefix and display of its own:
#   a silent install for the current user makes the installed saver the
#   user's screen saver, which runs (snow, Escape, exit 0), with its entry in
#   Apps & features; a silent uninstall removes the files, the entry and the
#   selection and keeps the settings; an older version upgraded leaves one
#   entry and the newer files; a silent install for everyone puts the saver
#   in Wine's 64-bit system folder; the interactive flow, page by page, with
#   a screenshot of each (kept in SHOTS).
# The installer is the 64-bit twin of the release's, from the same script:
# this Wine runs no 32-bit program.
#   installer.sh WORK VERSION SHOTS   (WORK: release.sh's work folder, made
#                                      with --test-installer)
source "$(dirname "$0")/../shell/harness.sh"
source "$(dirname "$0")/../shell/wine.sh"
work=$(realpath "$1") version=$2 shots=$3
setup=$work/test/ollindra-$version-setup-amd64.exe
scr=$work/stage/win64/ollindra.scr
[ -f "$setup" ] || fail "no $setup (release.sh --test-installer)"
mkdir -p "$shots"
tmp=$WORK

rm -rf "$work/wine"
on_exit wine_stop
wine_start "$work/wine" || fail "no Wine prefix and display of the test's own"
drive_c=$WINEPREFIX/drive_c

reg() { timeout 60 wine reg "$@" </dev/null 2>/dev/null | tr -d '\r'; return "${PIPESTATUS[0]}"; }
# reg_value KEY NAME: the value's data, empty when there is none.
reg_value() { reg query "$1" /v "$2" 2>/dev/null | awk -v n="$2" '$1 == n { $1 = ""; $2 = ""; sub(/^ +/, ""); print }' || true; }
unix_path() { timeout 30 wine winepath -u "$1" </dev/null 2>/dev/null | tr -d '\r'; }

desktop='HKCU\Control Panel\Desktop'
user_entry='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Ollindra'
all_entry='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Ollindra'
user_dir=$(unix_path 'C:\users\'"$(whoami)"'\AppData\Local\Programs\Ollindra')
[ -n "$user_dir" ] || fail "winepath gave nothing"

# Entries for Ollindra in either hive.
entries() { { reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s; reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s; } 2>/dev/null |
  grep -c 'DisplayName.*REG_SZ.*Ollindra$' || true; }
uninstalled_user() { ! reg query "$user_entry" >/dev/null 2>&1 && [ ! -e "$user_dir" ]; }

# --- a silent install for the current user ---------------------------------
timeout 120 wine "$setup" /S </dev/null >/dev/null 2>&1 || fail "the silent install ended with $?"
selected=$(reg_value "$desktop" SCRNSAVE.EXE)
[ -n "$selected" ] || fail "SCRNSAVE.EXE not set"
installed=$(unix_path "$selected")
[ -f "$installed" ] || fail "SCRNSAVE.EXE names $selected, which is no file"
[ "$(realpath "$installed")" = "$(realpath "$user_dir/ollindra.scr")" ] || fail "SCRNSAVE.EXE names $selected, not the installed saver"
cmp -s "$installed" "$scr" || fail "the installed saver is not the release's x86_64 .scr"
[ "$(reg_value "$desktop" ScreenSaveActive)" = 1 ] || fail "ScreenSaveActive is not 1"
[ "$(reg_value "$user_entry" DisplayVersion)" = "$version" ] || fail "the entry's DisplayVersion is not $version"
[ "$(reg_value "$user_entry" DisplayName)" = Ollindra ] || fail "the entry's DisplayName is not Ollindra"
[ -n "$(reg_value "$user_entry" Publisher)" ] || fail "the entry has no publisher"
[ -n "$(reg_value "$user_entry" QuietUninstallString)" ] || fail "the entry has no QuietUninstallString"
echo "ok: silent install for the user: $selected selected, entry $version by $(reg_value "$user_entry" Publisher)"

# The installed saver runs where SCRNSAVE.EXE says: snow, Escape, exit 0.
# Snow: the screen shows Wine's desktop (its most frequent colour, not the
# black of an X screen without it) and thousands of pixels unlike it.
timeout 120 wine "$selected" /s </dev/null >/dev/null 2>&1 &
saver=$!
snow() {
  import -window root "$tmp/now.png"
  local bg n
  bg=$(convert "$tmp/now.png" -format '%c' histogram:info:- | sort -rn | awk 'NR == 1' | sed -E 's/.*(#[0-9A-Fa-f]{6}).*/\1/')
  [ "$bg" != "#000000" ] || return 1
  n=$({ compare -metric AE "$tmp/now.png" -size 1280x800 "xc:$bg" null: 2>&1 || true; } | awk '{ print int($1) }')
  [ "$n" -gt 2000 ]
}
wait_until 60 "snow from the installed saver" snow
cp "$tmp/now.png" "$shots/installed-saver-snow.png"
xdotool key Escape
rc=0
wait "$saver" || rc=$?
[ $rc = 0 ] || fail "the installed saver ended with $rc"
reg query 'HKCU\Software\Ollindra' /v Fast >/dev/null || fail "the saver wrote no settings"
echo "ok: the installed saver snows, Escape ends it with 0"

# --- a silent uninstall ------------------------------------------------------
quiet=$(reg_value "$user_entry" QuietUninstallString)
[[ "$quiet" == *'" /S' ]] || fail "QuietUninstallString is $quiet"
uninstaller=${quiet#\"}
uninstaller=${uninstaller%%\"*}
timeout 60 wine "$uninstaller" /S </dev/null >/dev/null 2>&1 || fail "the silent uninstall ended with $?"
# The uninstaller goes on from a copy of itself after its start returns.
wait_until 60 "the uninstall" uninstalled_user
[ ! -e "$user_dir" ] || fail "left behind: $(find "$user_dir")"
[ -z "$(reg_value "$desktop" SCRNSAVE.EXE)" ] || fail "SCRNSAVE.EXE still set: $(reg_value "$desktop" SCRNSAVE.EXE)"
reg query 'HKCU\Software\Ollindra' /v Fast >/dev/null || fail "the uninstall took the settings"
echo "ok: silent uninstall: files, entry and selection gone, settings kept"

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
timeout 60 wine "$user_dir/uninstall.exe" /S </dev/null >/dev/null 2>&1
wait_until 60 "the uninstall after the upgrade" uninstalled_user

# --- a silent install for everyone ---------------------------------------
system_scr=$drive_c/windows/system32/ollindra.scr
timeout 120 wine "$setup" /S /AllUsers </dev/null >/dev/null 2>&1 || fail "the install for everyone ended with $?"
[ -f "$system_scr" ] || fail "no ollindra.scr in Wine's 64-bit system folder"
cmp -s "$system_scr" "$scr" || fail "the system folder's saver is not the x86_64 .scr"
[ "$(reg_value "$all_entry" DisplayVersion)" = "$version" ] || fail "no entry for everyone"
! reg query "$user_entry" >/dev/null 2>&1 || fail "an install for everyone made a user's entry"
uninstaller=$(reg_value "$all_entry" InstallLocation)
echo "ok: for everyone: $system_scr, entry under HKLM, uninstaller in $uninstaller"
timeout 60 wine "$uninstaller\\uninstall.exe" /S </dev/null >/dev/null 2>&1
all_gone() { ! reg query "$all_entry" >/dev/null 2>&1 && [ ! -e "$system_scr" ] && [ ! -e "$(unix_path "$uninstaller")" ]; }
wait_until 60 "the uninstall for everyone" all_gone
[ ! -e "$(unix_path "$uninstaller")" ] || fail "left behind: $(unix_path "$uninstaller")"
echo "ok: uninstalled for everyone"

# --- the interactive flow ----------------------------------------------------
timeout 300 wine "$setup" </dev/null >/dev/null 2>&1 &
flow=$!
window() { [ -n "$(xdotool search --name "^Ollindra" 2>/dev/null | head -1)" ]; }
page() {  # NAME: waits for the window to settle, keeps a picture of it
  wait_until 30 "the installer's window" window
  sleep 1.5
  import -window root "$shots/installer-$1.png"
  echo "page: $1 ($shots/installer-$1.png)"
}
page 1-welcome
xdotool key Return
page 2-scope
xdotool key Return
done_page() { [ -f "$user_dir/uninstall.exe" ]; }
wait_until 60 "the files of the interactive install" done_page
page 3-finish
# Leave the Screen Saver Settings closed: Space unticks the box, Return ends.
xdotool key space
sleep 0.3
xdotool key Return
rc=0
wait "$flow" || rc=$?
[ $rc = 0 ] || fail "the interactive install ended with $rc"
[ "$(reg_value "$user_entry" DisplayVersion)" = "$version" ] || fail "the interactive install made no entry"
[ -n "$(reg_value "$desktop" SCRNSAVE.EXE)" ] || fail "the interactive install selected nothing"
echo "ok: the interactive install, pages in $shots"
echo "PASS: installer"
