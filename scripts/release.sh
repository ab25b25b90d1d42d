#!/usr/bin/env bash
# Makes a release of the last commit in dist/ (or --out DIR):
#   ollindra-VERSION-setup.exe          the Windows installer (NSIS; x64, x86 and Arm Windows)
#   ollindra-VERSION-windows.zip        both .scr files, INSTALL.txt, the licence
#   ollindra_VERSION.dsc, ollindra_VERSION.tar.xz
#                                       the Debian source package
#   ollindra_VERSION_amd64.deb          the XScreenSaver hack for Debian, built from it
#   ollindra-wayland_VERSION_amd64.deb  ollindra-wayland for Debian, built from it too
#   SHA256SUMS                          over all of them
# VERSION is the newest dated release in CHANGELOG.md. The commit is exported
# into a folder of its own and built there with fresh build folders, the
# times taken from the commit (SOURCE_DATE_EPOCH; the Debian packages take
# theirs from their changelog, as every Debian package does), so two
# releases of one commit are the same byte for byte. The Debian build's
# other outputs (the .changes and .buildinfo, and the -dbgsym package of
# debug symbols of each program, which a rebuild of the source package makes
# again identically) stay in WORK/deb.
#
# With OLLINDRA_SIGN_PFX (a PKCS#12 code-signing certificate) and
# OLLINDRA_SIGN_PASSWORD set, both .scr files, the installer and its
# uninstaller are Authenticode-signed (packaging/windows/sign.sh) before the
# checksums are taken; without them the release is unsigned.
#
# Options:
#   --out DIR        where the release goes (default: dist)
#   --work DIR       the exported commit and its build folders (default: build/release)
#   --only PARTS     some of scr64,scr32,installer,zip,deb,debsrc (comma-
#                    separated; the installer and the zip need both .scr
#                    files; deb makes the source package and the binary ones,
#                    debsrc the source package alone)
#   --test-installer also the 64-bit twin of the installer, built from the
#                    same script with its test hooks, in the work folder
#                    (WORK/test/): for Wine, which runs only 64-bit programs
#                    on some machines
#   --allow-dirty    go on when the work tree has uncommitted changes (they
#                    are not in the release: it is built from the commit)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

out=dist
work=build/release
only=""
test_installer=0
allow_dirty=0
while [ $# -gt 0 ]; do
  case $1 in
    --out) out=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    --only) only=$2; shift 2 ;;
    --test-installer) test_installer=1; shift ;;
    --allow-dirty) allow_dirty=1; shift ;;
    -h|--help) sed -n '2,/^set -e/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) echo "release.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
want() { [ -z "$only" ] || [[ ",$only," == *",$1,"* ]]; }

if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  if [ $allow_dirty = 0 ]; then
    echo "release.sh: the work tree has uncommitted changes; commit them, or pass --allow-dirty" \
         "to release the last commit without them" >&2
    exit 1
  fi
  echo "note: uncommitted changes are left out: the release is of commit $(git rev-parse --short HEAD)"
fi

bash scripts/deps.sh

commit=$(git rev-parse HEAD)
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct HEAD)}
export TZ=UTC LC_ALL=C.UTF-8
umask 022

mkdir -p "$work" "$out"
work=$(realpath "$work")
out=$(realpath "$out")
src=$work/src
rm -rf "$src" "$work/stage"
mkdir -p "$src" "$work/stage"
git archive --format=tar "$commit" | tar -x -C "$src"
read -r version _ < <(cmake -P "$src/cmake/Release.cmake")
rm -f "$out"/ollindra-* "$out"/ollindra_* "$out/SHA256SUMS"
echo "== Ollindra $version, commit ${commit:0:12}, dated $(date -u -d "@$SOURCE_DATE_EPOCH" +%Y-%m-%dT%H:%M:%SZ)"

# The work folder's path stays out of the programs.
map="-ffile-prefix-map=$work/="
jobs=${OLLINDRA_JOBS:-$(nproc)}

build() {  # folder, target, cmake args...
  local dir=$work/$1 target=$2
  shift 2
  rm -rf "$dir"
  cmake -S "$src" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOLLINDRA_TESTS=OFF -DOLLINDRA_BENCH=OFF \
        -DCMAKE_C_FLAGS="$map" -DCMAKE_CXX_FLAGS="$map" "$@" >"$dir.configure.log" 2>&1 ||
    { cat "$dir.configure.log" >&2; return 1; }
  cmake --build "$dir" -j "$jobs" --target "$target"
}

signing=0
if [ -n "${OLLINDRA_SIGN_PFX:-}" ]; then
  [ -r "$OLLINDRA_SIGN_PFX" ] || { echo "release.sh: cannot read OLLINDRA_SIGN_PFX=$OLLINDRA_SIGN_PFX" >&2; exit 1; }
  signing=1
  echo "== signing with $OLLINDRA_SIGN_PFX"
fi
sign() { bash "$src/packaging/windows/sign.sh" "$1"; }

made=()
scr64=$work/stage/win64/ollindra.scr
scr32=$work/stage/win32/ollindra.scr
if want scr64 || want installer || want zip; then
  echo "== ollindra.scr, x86_64"
  build win64 ollindra -DCMAKE_TOOLCHAIN_FILE="$src/cmake/mingw-x86_64.cmake" -DCMAKE_EXE_LINKER_FLAGS=-s
  mkdir -p "$(dirname "$scr64")"
  cp "$work/win64/app/scr/ollindra.scr" "$scr64"
  [ $signing = 0 ] || sign "$scr64"
fi
if want scr32 || want installer || want zip; then
  echo "== ollindra.scr, i686"
  build win32 ollindra -DCMAKE_TOOLCHAIN_FILE="$src/cmake/mingw-i686.cmake" -DCMAKE_EXE_LINKER_FLAGS=-s
  mkdir -p "$(dirname "$scr32")"
  cp "$work/win32/app/scr/ollindra.scr" "$scr32"
  [ $signing = 0 ] || sign "$scr32"
fi
if [ -n "$only" ]; then
  # A partial release (the reproducibility check): the bare programs too.
  if want scr64; then cp "$scr64" "$out/ollindra-$version-x86_64.scr"; made+=("ollindra-$version-x86_64.scr"); fi
  if want scr32; then cp "$scr32" "$out/ollindra-$version-i686.scr"; made+=("ollindra-$version-i686.scr"); fi
fi

if want installer; then
  echo "== the installer"
  nsis=(-V2 -DVERSION="$version" -DSCR64="$scr64" -DSCR32="$scr32" -DICON="$src/app/scr/ollindra.ico")
  [ $signing = 0 ] || nsis+=(-DSIGN_COMMAND="bash $src/packaging/windows/sign.sh %1")
  installer=ollindra-$version-setup.exe
  makensis "${nsis[@]}" -DOUTFILE="$out/$installer" "$src/packaging/windows/ollindra.nsi"
  made+=("$installer")
  if [ $test_installer = 1 ]; then
    mkdir -p "$work/test"
    makensis "${nsis[@]}" -DTARGET_AMD64 -DTEST_HOOKS -DOUTFILE="$work/test/ollindra-$version-setup-amd64.exe" \
             "$src/packaging/windows/ollindra.nsi"
  fi
fi

if want zip; then
  echo "== the portable zip"
  name=ollindra-$version
  z=$work/stage/zip/$name
  rm -rf "$work/stage/zip"
  mkdir -p "$z/64-bit" "$z/32-bit"
  cp "$scr64" "$z/64-bit/ollindra.scr"
  cp "$scr32" "$z/32-bit/ollindra.scr"
  sed "s/@VERSION@/$version/g; s/\$/\r/" "$src/packaging/windows/INSTALL.txt" >"$z/INSTALL.txt"
  sed 's/$/\r/' "$src/LICENSE" >"$z/LICENSE.txt"
  find "$z" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
  rm -f "$out/$name-windows.zip"
  (cd "$work/stage/zip" && find "$name" -print | sort | zip -X -D -q -9 "$out/$name-windows.zip" -@)
  made+=("$name-windows.zip")
fi

if want deb || want debsrc; then
  echo "== the Debian packages"
  # The source package is the commit with its Debian directory where Debian
  # looks for it and a changelog made from CHANGELOG.md; dpkg-buildpackage
  # builds it as it builds any package (debhelper, dpkg-buildflags'
  # hardening, every time from the changelog's date).
  deb_work=$work/deb
  rm -rf "$deb_work"
  tree=$deb_work/ollindra-$version
  mkdir -p "$deb_work"
  cp -a "$src" "$tree"
  mv "$tree/packaging/debian" "$tree/debian"
  maintainer=${OLLINDRA_MAINTAINER:-$(sed -n 's/^Maintainer: *//p' "$tree/debian/control")}
  awk -v m="$maintainer" '/^Maintainer:/ { print "Maintainer: " m; next } { print }' \
    "$src/packaging/debian/control" >"$tree/debian/control"
  bash "$src/packaging/debian-changelog.sh" "$src/CHANGELOG.md" "$maintainer" >"$tree/debian/changelog"
  debs=("ollindra_$version.dsc" "ollindra_$version.tar.xz")
  dpkg_build=(dpkg-buildpackage -us -uc -j"$jobs")
  if want deb; then
    arch=$(dpkg --print-architecture)
    debs+=("ollindra_${version}_$arch.deb" "ollindra-wayland_${version}_$arch.deb")
  else
    dpkg_build+=(-S)
  fi
  (cd "$tree" && env -u SOURCE_DATE_EPOCH "${dpkg_build[@]}") >"$deb_work/build.log" 2>&1 ||
    { tail -40 "$deb_work/build.log" >&2; echo "release.sh: dpkg-buildpackage failed (all of it in $deb_work/build.log)" >&2; exit 1; }
  for f in "${debs[@]}"; do
    cp "$deb_work/$f" "$out/$f"
    made+=("$f")
  done
fi

(cd "$out" && sha256sum "${made[@]}" >SHA256SUMS)
[ $signing = 1 ] ||
  echo "note: no code-signing certificate (OLLINDRA_SIGN_PFX): the Windows programs and the installer are unsigned"
echo "== release $version in $out:"
(cd "$out" && ls -l "${made[@]}" SHA256SUMS)
