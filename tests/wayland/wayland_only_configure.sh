#!/usr/bin/env bash
# The lean build of ollindra-wayland alone, without the X11 hack
# (-DOLLINDRA_X11=OFF) and with Xlib, the test library, the benchmark
# library and libpng declared missing: the configure succeeds and makes the
# program's target and no X11 target. Asked for (-DOLLINDRA_WAYLAND=ON)
# where pkg-config finds none of Wayland's libraries, the configure stops
# and names each missing piece with its Debian package.
source "$(dirname "$0")/wayland_harness.sh" "$@"
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
lean=(-DCMAKE_BUILD_TYPE=Release -DOLLINDRA_TESTS=OFF -DOLLINDRA_BENCH=OFF -DOLLINDRA_LAB=OFF -DOLLINDRA_X11=OFF
      -DOLLINDRA_WAYLAND=ON -DCMAKE_DISABLE_FIND_PACKAGE_X11=ON -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
      -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON -DCMAKE_DISABLE_FIND_PACKAGE_PNG=ON)

cmake -S "$source_dir" -B "$WORK/lean" -G Ninja "${lean[@]}" >"$WORK/lean.log" 2>&1 ||
  fail "the Wayland-only configure needs more: $(tail -20 "$WORK/lean.log")"
cmake --build "$WORK/lean" --target help >"$WORK/targets"
grep -q 'ollindra_wayland:' "$WORK/targets" || fail "the Wayland-only build has no ollindra_wayland target"
! grep -q 'ollindra_x11' "$WORK/targets" || fail "the Wayland-only build has an X11 target"
! grep -q '^X11_X11_LIB:' "$WORK/lean/CMakeCache.txt" || fail "the Wayland-only configure looked for Xlib"
echo "Wayland-only configure: ollindra-wayland without Xlib, GoogleTest, benchmark or libpng"

mkdir "$WORK/no-pkgconfig"
if PKG_CONFIG_LIBDIR="$WORK/no-pkgconfig" PKG_CONFIG_PATH="" \
   cmake -S "$source_dir" -B "$WORK/missing" -G Ninja "${lean[@]}" >"$WORK/missing.log" 2>&1; then
  fail "-DOLLINDRA_WAYLAND=ON configured without Wayland's libraries"
fi
# CMake wraps the message; joined again here.
tr -s ' \n' '  ' <"$WORK/missing.log" >"$WORK/missing.txt"
for piece in "libwayland-client (Debian: libwayland-dev)" "xkbcommon (Debian: libxkbcommon-dev)" \
             "wayland-protocols 1.31 or later (Debian: wayland-protocols)"; do
  grep -qF "$piece" "$WORK/missing.txt" || fail "the message does not name $piece: $(grep -A3 'CMake Error' "$WORK/missing.log")"
done
echo "without them: $(grep -o 'ollindra-wayland needs[^)]*([^)]*)' "$WORK/missing.txt" | head -1) ..."
echo "PASS"
