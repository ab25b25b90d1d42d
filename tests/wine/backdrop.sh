#!/usr/bin/env bash
# The backdrop: ollindra.scr /s started on a desktop named "Screen-saver", as
# Windows starts a saver that locks the session on resume. Wine does not show
# that desktop, so a probe started on the same desktop looks at it from
# inside: the backdrop window covers the screen beneath the saver window, the
# screen shows the user's wallpaper (a known four-colour picture, stretched)
# with snow falling on it, the exit wipe puts the wallpaper back exactly,
# and Escape ends the saver cleanly. A wallpaper file that is missing leaves
# the user's desktop colour alone, and so does a path that names a device or
# a file that never comes, with the saver answering Escape as ever. On the
# user's own desktop ("Default") the saver lays no backdrop.
source "$(dirname "$0")/scr_harness.sh" "$@"

DESKTOP_KEY='HKCU\Control Panel\Desktop'
COLOURS_KEY='HKCU\Control Panel\Colors'
NAME=Screen-saver
winpath() { echo "Z:${1//\//\\}"; }
SCR_W=$(winpath "$SCR")
PROBE_W=$(winpath "$PROBE")

# The user's desktop settings this test changes, as they were, so they are
# put back however the test ends: "KEY|NAME|TYPE|DATA", or "KEY|NAME|" when
# the value was missing.
SAVED=()
save_value() {
  local line
  line=$(reg query "$1" /v "$2" 2>/dev/null | awk -v n="$2" '$1 == n { sub(/^[ \t]*[^ \t]+[ \t]+/, ""); print; exit }') || true
  if [ -n "$line" ]; then
    SAVED+=("$1|$2|${line%%[[:space:]]*}|$(sed -E 's/^[^ \t]+[ \t]+//' <<<"$line")")
  else
    SAVED+=("$1|$2|")
  fi
}
restore_values() {
  local entry key name type data
  for entry in "${SAVED[@]}"; do
    IFS='|' read -r key name type data <<<"$entry"
    if [ -n "$type" ]; then
      reg add "$key" /v "$name" /t "$type" /d "$data" /f >/dev/null 2>&1 || true
    else
      reg delete "$key" /v "$name" /f >/dev/null 2>&1 || true
    fi
  done
}
# A saver still running on the hidden desktop when the test fails: two
# Escapes end it at once, before the host that started it is stopped.
backdrop_cleanup() {
  if saver_running; then
    on_desktop colours --key Escape 0,0,1,1 >/dev/null 2>&1 || true
    on_desktop colours --key Escape 0,0,1,1 >/dev/null 2>&1 || true
    saver_wait_exit 10 || true
  fi
  restore_values
}
on_exit backdrop_cleanup

for value in "$DESKTOP_KEY|Wallpaper" "$DESKTOP_KEY|WallpaperStyle" "$DESKTOP_KEY|TileWallpaper" \
             "$COLOURS_KEY|Background"; do
  save_value "${value%%|*}" "${value#*|}"
done

# The probe, run on the hidden desktop.
on_desktop() { probe on-desktop "$NAME" --timeout 60000 "$PROBE_W" "$@"; }

# The saver on the hidden desktop, through a probe that waits for it and
# hands back its exit code.
saver_start_hidden() {
  timeout "${SAVER_TIMEOUT:-300}" wine "$PROBE" on-desktop "$NAME" --timeout 240000 "$SCR_W" /s \
    </dev/null >/dev/null 2>&1 &
  SAVER_PID=$!
}

# colour_near HEX HEX: every channel within 2.
colour_near() {
  local a=$((16#$1)) b=$((16#$2)) shift d
  for shift in 0 8 16; do
    d=$(((a >> shift & 255) - (b >> shift & 255)))
    [ "${d#-}" -le 2 ] || return 1
  done
}

# The wallpaper: 320 x 200, four quadrants. Stretched to the 1280 x 800
# screen each quadrant is 640 x 400; the rectangles below stay 20 pixels
# clear of the seams, where scaling blends.
convert -size 160x100 xc:'#e03020' -size 160x100 xc:'#20c040' +append \
  \( -size 160x100 xc:'#2050e0' -size 160x100 xc:'#f0e060' +append \) -append "BMP3:$WORK/wall.bmp"
QUADRANT_RECTS=(20,20,600,360 660,20,600,360 20,420,600,360 660,420,600,360)
QUADRANT_COLOURS=(e03020 20c040 2050e0 f0e060)
TOP_RECTS=(20,20,600,360 660,20,600,360)

reg_quiet_defaults
reg add "$DESKTOP_KEY" /v Wallpaper /t REG_SZ /d "$(winpath "$WORK/wall.bmp")" /f >/dev/null
reg add "$DESKTOP_KEY" /v WallpaperStyle /t REG_SZ /d 2 /f >/dev/null
reg add "$DESKTOP_KEY" /v TileWallpaper /t REG_SZ /d 0 /f >/dev/null
reg add "$COLOURS_KEY" /v Background /t REG_SZ /d "10 20 30" /f >/dev/null

# --- The hidden desktop, with the wallpaper --------------------------------
saver_start_hidden
on_desktop wait-window OllindraSaver 30000 >/dev/null || fail "no saver window on $NAME"
# The backdrop is laid a little after the saver window appears (on a busy
# machine, after a large picture is read): wait for the backdrop itself.
info=""
deadline=$((SECONDS + 30))
until info=$(on_desktop backdrop-info); do
  [ $SECONDS -lt $deadline ] || fail "no backdrop on $NAME: $info"
  sleep 0.2
done
for want in desktop=$NAME rect=0,0,1280x800 visible=1 popup=1 topmost=0 noactivate=1 foreground=0 saver_above=1; do
  grep -qxF -- "$want" <<<"$info" || fail "backdrop: want $want, have:
$info"
done
echo "backdrop: $(tr '\n' ' ' <<<"$info")"

# The wallpaper, under the snow: each quadrant's colour is what most of its
# rectangle shows; then snow falls on it.
seen=$(on_desktop colours "${QUADRANT_RECTS[@]}") || fail "cannot read the screen of $NAME"
echo "$seen"
i=0
while read -r line; do
  colour_near "$(field colour "$line")" "${QUADRANT_COLOURS[$i]}" ||
    fail "quadrant $i shows $(field colour "$line"), not ${QUADRANT_COLOURS[$i]}"
  i=$((i + 1))
done <<<"$seen"
[ $i = 4 ] || fail "read $i rectangles, not 4"

snow=0
deadline=$((SECONDS + 30))
while [ "$snow" = 0 ]; do
  [ $SECONDS -lt $deadline ] || fail "no snow fell on the wallpaper"
  snow=$(on_desktop colours "${TOP_RECTS[@]}" | awk '{ sub("others=", "", $3); n += $3 } END { print n + 0 }')
  [ "$snow" = 0 ] && sleep 0.2
done
echo "snow: $snow pixels in the upper half"
# What the hidden desktop shows, to be looked at.
if [ -n "${OLLINDRA_PICTURE_DIR:-}" ]; then
  on_desktop shot "$(winpath "$OLLINDRA_PICTURE_DIR")\\backdrop-screen-saver-desktop.bmp" >/dev/null || true
fi

# Escape: the exit wipe. Once the strip has passed the middle, the upper
# half is the wallpaper again, pixel for pixel: not one flake is left.
after=$(on_desktop colours --key Escape --strip-below 400 "${TOP_RECTS[@]}") || fail "no exit wipe: $after"
echo "after the strip passed: $(tr '\n' ' ' <<<"$after")"
i=0
while read -r line; do
  colour_near "$(field colour "$line")" "${QUADRANT_COLOURS[$i]}" || fail "after the wipe: $line"
  [ "$(field others "$line")" = 0 ] || fail "after the wipe, not the wallpaper alone: $line"
  i=$((i + 1))
done <<<"$after"
saver_expect_exit 20 "Escape on $NAME"

# colour_then_escape WHAT: the saver started on the hidden desktop shows the
# desktop colour 10 20 30 over the whole screen, and Escape ends it.
colour_then_escape() {
  saver_start_hidden
  on_desktop wait-window OllindraSaver 30000 >/dev/null || fail "$1: no saver window on $NAME"
  local seen="" deadline=$((SECONDS + 30))
  until [ "$(field colour "$seen")" = 0a141e ]; do
    [ $SECONDS -lt $deadline ] || fail "$1: the backdrop is not the desktop colour 10 20 30: $seen"
    seen=$(on_desktop colours 0,0,1280,800) || fail "$1: cannot read the screen of $NAME"
    [ "$(field colour "$seen")" = 0a141e ] || sleep 0.2
  done
  echo "$1: $seen"
  on_desktop colours --key Escape 0,0,1,1 >/dev/null || fail "$1: no saver window to press Escape on"
  saver_expect_exit 20 "$1: Escape on $NAME"
}

# --- A wallpaper file that is not there: the desktop colour ----------------
reg add "$DESKTOP_KEY" /v Wallpaper /t REG_SZ /d "$(winpath "$WORK/no-such-wallpaper.bmp")" /f >/dev/null
colour_then_escape "no wallpaper file"

# --- Wallpapers that are no plain file, or that never come -----------------
# Devices (Windows' own names, and /dev/zero, bytes without end), a share no
# one answers and a FIFO no one writes to: the backdrop shows the desktop
# colour, the saver runs and Escape ends it as ever.
mkfifo "$WORK/never.bmp"
for wall in '\\.\NUL' 'COM1' 'Z:\dev\zero' '\\10.255.255.1\x\a.bmp' "$(winpath "$WORK/never.bmp")"; do
  reg add "$DESKTOP_KEY" /v Wallpaper /t REG_SZ /d "$wall" /f >/dev/null
  colour_then_escape "wallpaper $wall"
done

# --- The user's own desktop: no backdrop ------------------------------------
reg add "$DESKTOP_KEY" /v Wallpaper /t REG_SZ /d "$(winpath "$WORK/wall.bmp")" /f >/dev/null
saver_start /s
probe wait-window OllindraSaver 20000 >/dev/null || fail "no saver window on Default"
none=$(probe backdrop-info) && fail "a backdrop on the user's own desktop: $none"
grep -qxF desktop=Default <<<"$none" || fail "the probe is not on Default: $none"
probe key Escape
saver_expect_exit 20 "Escape on Default"
echo "PASS: the backdrop on $NAME, the wipe back to it, the colour without a readable file, none on Default"
