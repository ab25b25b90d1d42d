#!/usr/bin/env bash
# A stored value that cannot be read: the error box names it with the exact
# text, captioned with the application title, with the error icon and an OK
# button; after OK the saver still starts and snows, and Escape ends it. A
# key without any value has one box, naming the first value, Size.
source "$(dirname "$0")/scr_harness.sh" "$@"

# value | its .reg line (the others hold readable settings) | the boxes'
# texts, one after another, separated by ";" ("-" for the value: a key
# without any value)
cases="Size|\"Size\"=\"ab\"|Invalid data type for 'Size'
Fast|\"Fast\"=\"abcd\"|Failed to get data for 'Fast'
Transparent|\"Transparent\"=hex:0a,00,00|Invalid data type for 'Transparent'
Key_Exit|\"Key_Exit\"=hex:01,02,03,04,05|Failed to get data for 'Key_Exit'
-||Failed to get data for 'Size'"

while IFS='|' read -r name line expected; do
  if [ "$name" = - ]; then
    reg_import
  else
    lines=()
    for setting in Size=2 Algorithm=0 Transparent=10 Fast=0 Color_s=0 Key_Exit=0 Rands_Algorithm=0; do
      if [ "${setting%%=*}" = "$name" ]; then
        lines+=("$line")
      else
        lines+=("$(printf '"%s"=dword:%08x' "${setting%%=*}" "${setting#*=}")")
      fi
    done
    reg_import "${lines[@]}"
  fi
  saver_start /s
  IFS=';' read -r -a texts <<<"$expected"
  for want in "${texts[@]}"; do
    box=$(probe box "Ollindra Screensaver" 20000) || fail "$name: no error box for \"$want\" ($box)"
    text=$(sed -nE 's/^text=//p' <<<"$box")
    [ "$text" = "$want" ] || fail "$name: the box says \"$text\", expected \"$want\""
    grep -qx "icon=1 ok=1 cancel=0" <<<"$box" || fail "$name: not an OK box with an icon: $box"
  done
  probe wait-window OllindraSaver 20000 >/dev/null || fail "$name: no saver window after the box"
  learn_desktop
  wait_for_snow 0 20 >/dev/null || fail "$name: no snow after the box"
  probe key Escape
  saver_expect_exit 30 "$name"
  echo "ok: $name -> ${expected//;/; }"
done <<<"$cases"
echo "PASS: error box"
