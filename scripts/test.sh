#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
#   native build, the same under AddressSanitizer + UndefinedBehaviorSanitizer,
#   the fuzz targets (clang, libFuzzer) for a bounded time each,
#   the Windows builds (x86_64 and i686) with the x86_64 tests run under Wine.
# With --quick, the native build and its tests alone (the X11 hack's among
# them): no sanitizers, no fuzzing, no Windows. For everyday work; CI runs
# everything.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc)

quick=0
case "${1:-}" in
  "") ;;
  --quick) quick=1 ;;
  *) echo "usage: $0 [--quick]" >&2; exit 2 ;;
esac

bash scripts/deps.sh

configure_and_build() {  # dir, cmake args...
  local dir=$1; shift
  cmake -S "$root" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

echo "== native build and tests"
configure_and_build build/native -DCMAKE_BUILD_TYPE=RelWithDebInfo
ctest --test-dir build/native --output-on-failure -j "$jobs"
if ((quick)); then
  exit 0
fi

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
configure_and_build build/asan -DCMAKE_BUILD_TYPE=Debug -DOLLINDRA_SANITIZE=ON
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/asan --output-on-failure -j "$jobs"

echo "== fuzz targets, ${FUZZ_SECONDS:-60} s each (a crash fails the run)"
FUZZ_NICE=0 bash scripts/fuzz.sh all "${FUZZ_SECONDS:-60}"

echo "== Windows i686 build"
configure_and_build build/win32 -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" -DOLLINDRA_TESTS=OFF

echo "== Windows x86_64 build and tests under Wine"
configure_and_build build/win64 -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64.cmake"
source tests/shell/wine.sh
trap wine_stop EXIT
wine_start "$root/build/win64"
ctest --test-dir build/win64 --output-on-failure

# ---- The release -----------------------------------------------------------
# scripts/release.sh of the last commit, signed with a throwaway certificate:
# dist/'s contents and signatures, a second build compared byte for byte, the
# installer under Wine (a prefix of its own) and the .deb under the daemon.
echo "== release: installer, zip and Debian package, built twice"
wine_stop
bash tests/release/end_to_end.sh build/release-test build/native/tests/x11/ollindra-x11-probe \
  build/native/tests/wayland/ollindra-wayland-probe
