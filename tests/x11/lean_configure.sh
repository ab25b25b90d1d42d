#!/usr/bin/env bash
# The lean build of the hack alone, as packagers configure it, finds no
# test library, no benchmark library and no libpng, nor any of Wayland's
# libraries: with those packages declared missing (pkg-config finding
# nothing) the configure still succeeds and makes the hack's target, and
# the full build's configure does not.
source "$(dirname "$0")/hack_harness.sh" "$@"
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
missing=(-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
         -DCMAKE_DISABLE_FIND_PACKAGE_PNG=ON)

mkdir "$WORK/no-pkgconfig"
PKG_CONFIG_LIBDIR="$WORK/no-pkgconfig" PKG_CONFIG_PATH="" \
cmake -S "$source_dir" -B "$WORK/lean" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
      -DOLLINDRA_TESTS=OFF -DOLLINDRA_BENCH=OFF -DOLLINDRA_LAB=OFF "${missing[@]}" >"$WORK/lean.log" 2>&1 ||
  fail "the lean configure needs more: $(tail -20 "$WORK/lean.log")"
cmake --build "$WORK/lean" --target help >"$WORK/targets"
grep -q 'ollindra_x11' "$WORK/targets" || fail "the lean build has no hack target"
! grep -q 'ollindra_wayland' "$WORK/targets" || fail "the lean build without Wayland's libraries has a Wayland target"
for module in GTest benchmark PNG; do
  ! grep -q "^${module}_DIR:\|^${module}_LIBRARY" "$WORK/lean/CMakeCache.txt" || fail "the lean configure looked for $module"
done
echo "lean configure: no GoogleTest, benchmark, libpng or Wayland"

# The check has teeth: the full configure needs them.
if cmake -S "$source_dir" -B "$WORK/full" -G Ninja "${missing[@]}" >"$WORK/full.log" 2>&1; then
  fail "the full configure succeeded without GoogleTest, benchmark and libpng"
fi
echo "PASS"
