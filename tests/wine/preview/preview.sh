#!/usr/bin/env bash
# Preview mode of the real ollindra.scr, as the control panel runs it:
#  - /p <handle of a 152 x 112 window of another process>: a disabled child
#    window of that size inside it; mouse input does not end it; destroying
#    the window ends the process with exit code 0;
#  - /p with no handle, an empty one or one with letters after its digits: a
#    visible topmost popup, ended by WM_CLOSE or by a key with no password in
#    use;
#  - /p with the handle of a window that is gone: ends at once;
#  - a password in use: a PASSWORD.CPL planted in the program's folder and in
#    the current folder is never loaded (the key ends the preview); one in
#    the system directory is asked, with the preview window, and its answer
#    decides;
#  - the picture, from a window of the host's own process (Wine shows nothing
#    that a child paints into a window of another process): the light-blue
#    field with white flakes.
#   args: ollindra.scr ollindra-probe.exe ollindra-preview-host.exe fake-password.cpl
source "$(dirname "$0")/../scr_harness.sh" "$@"
HOST=$(readlink -f "${TEST_ARGS[0]}")
FAKE_CPL=$(readlink -f "${TEST_ARGS[1]}")
DESKTOP_KEY='HKCU\Control Panel\Desktop'
FAKE_KEY='HKCU\Software\OllindraTest'
SYSTEM_CPL="$WINEPREFIX/drive_c/windows/system32/PASSWORD.CPL"

# Whatever this test adds to the prefix goes again at the end.
preview_cleanup() {
  rm -f "$SYSTEM_CPL"
  reg delete "$DESKTOP_KEY" /v ScreenSaveUsePassword /f >/dev/null 2>&1 || true
  reg delete "$FAKE_KEY" /f >/dev/null 2>&1 || true
}
on_exit preview_cleanup

# host ARGS...: the host program, its report on stdout (CRLF removed).
host() {
  timeout 120 wine "$HOST" "$@" </dev/null 2>/dev/null | tr -d '\r'
  return "${PIPESTATUS[0]}"
}

expect_host() {  # WHAT ARGS...
  local what=$1 out
  shift
  out=$(host "$@") || fail "$what:
$out"
  echo "ok: $what"
}

preview_cleanup

expect_host "child window in a 152 x 112 parent, ends with it" child "$SCR"
for args in "/p" '/p ""' "/p 12abc" "/P x"; do
  # shellcheck disable=SC2086
  expect_host "'$args': topmost popup, WM_CLOSE" popup "$SCR" close $args
done
expect_host "'/p': a key with no password in use ends it" popup "$SCR" key /p
expect_host "a parent that is gone: ends at once" gone "$SCR"

# A password in use, and a stand-in PASSWORD.CPL whose check refuses.
reg add "$DESKTOP_KEY" /v ScreenSaveUsePassword /t REG_DWORD /d 1 /f >/dev/null
reg add "$FAKE_KEY\\FakePassword" /v Result /t REG_DWORD /d 0 /f >/dev/null
planted="$WORK/planted"
mkdir -p "$planted"
cp "$SCR" "$planted/ollindra.scr"
cp "$FAKE_CPL" "$planted/PASSWORD.CPL"
(cd "$planted" && expect_host "planted PASSWORD.CPL not loaded: the key ends it" popup "$planted/ollindra.scr" key /p) ||
  exit 1
! reg query "$FAKE_KEY\\FakePassword" /v Calls >/dev/null 2>&1 || fail "the planted PASSWORD.CPL was called"

cp "$FAKE_CPL" "$SYSTEM_CPL"
out=$(host popup "$SCR" kept /p) || fail "system PASSWORD.CPL refusing: the key ended the preview:
$out"
echo "ok: system PASSWORD.CPL refusing keeps the preview"
handle=$(sed -nE 's/.*handle=([0-9]+).*/\1/p' <<<"$out")
calls=$(reg query "$FAKE_KEY\\FakePassword" /v Calls | awk '/Calls/ { print $3 }')
window=$(reg query "$FAKE_KEY\\FakePassword" /v Window | awk '/Window/ { print $3 }')
cursor=$(reg query "$FAKE_KEY\\FakePassword" /v Cursor | awk '/Cursor/ { print $3 }')
[ "$((calls))" = 1 ] || fail "VerifyScreenSavePwd called $calls times"
[ "$((window))" = "$handle" ] || fail "VerifyScreenSavePwd got window $((window)), the preview is $handle"
[ "$((cursor))" -lt $((0x80000000)) ] || fail "the cursor was hidden during the check ($cursor)"
echo "ok: VerifyScreenSavePwd asked once, with the preview window, cursor shown"

reg add "$FAKE_KEY\\FakePassword" /v Result /t REG_DWORD /d 1 /f >/dev/null
expect_host "system PASSWORD.CPL verifying: the key ends it" popup "$SCR" key /p
preview_cleanup

# The picture: the host's own window at 300, 200 with the preview inside.
# It ends by itself after 8 s.
timeout 60 wine "$HOST" show 300 200 8000 </dev/null >/dev/null 2>&1 &
SHOW_PID=$!
deadline=$((SECONDS + 8))
while :; do
  file=$(shot preview)
  convert "$file" -crop 152x112+300+200 +repage "$WORK/crop.png"
  blue=$((17024 - $(pixels_unlike "$WORK/crop.png" '#00CCFF' || true)))
  white=$((17024 - $(pixels_unlike "$WORK/crop.png" '#FFFFFF' || true)))
  if [ "$blue" -gt 8000 ] && [ "$white" -gt 0 ]; then break; fi
  [ $SECONDS -ge $deadline ] && fail "the preview shows $blue light-blue and $white white pixels"
  sleep 0.2
done
[ -n "${PREVIEW_SHOT:-}" ] && cp "$file" "$PREVIEW_SHOT"
echo "ok: the preview shows $blue light-blue and $white white pixels"
show_rc=0
wait "$SHOW_PID" || show_rc=$?
[ "$show_rc" = 0 ] || fail "the host's own preview ended with $show_rc"
echo "PASS: preview"
