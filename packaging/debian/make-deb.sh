#!/usr/bin/env bash
# Makes ollindra_VERSION_amd64.deb from a build of the hack (the target
# ollindra_x11, configured with the prefix /usr) with Debian's own tools:
# the files where Debian's XScreenSaver keeps its hacks, the dependencies
# that dpkg-shlibdeps computes from the program's libraries, md5sums, and
# dpkg-deb, which dates every file SOURCE_DATE_EPOCH.
#   make-deb.sh SOURCE BUILD STAGE VERSION OUT   (prints the package's name)
set -euo pipefail
src=$1 build=$2 stage=$3 version=$4 out=$5
here=$src/packaging/debian
arch=$(dpkg --print-architecture)
maintainer=${OLLINDRA_MAINTAINER:-The Ollindra developers <ollindra@users.noreply.example>}
: "${SOURCE_DATE_EPOCH:?}"

rm -rf "$stage"
root=$stage/root
mkdir -p "$root/DEBIAN"
DESTDIR=$root cmake --install "$build" >/dev/null
# As Debian's own packages are stripped: no symbols, no compiler notes.
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$root/usr/libexec/xscreensaver/ollindra"

docs=$root/usr/share/doc/ollindra
mkdir -p "$docs" "$root/usr/share/ollindra"
gzip -9n "$root/usr/share/man/man6/ollindra.6"
install -m 644 "$here/add-to-xscreensaver" "$root/usr/share/ollindra/add-to-xscreensaver"

# A native package: its one changelog is in Debian's format.
{
  echo "ollindra ($version) unstable; urgency=medium"
  echo
  echo "  * Release $version. What changed: CHANGELOG.md in the sources."
  echo
  echo " -- $maintainer  $(date -u -R -d "@$SOURCE_DATE_EPOCH")"
} >"$stage/changelog"
gzip -9n -c "$stage/changelog" >"$docs/changelog.gz"
{
  echo "Ollindra, a snow screen saver: the XScreenSaver hack."
  echo
  echo "Copyright (C) $(date -u -d "@$SOURCE_DATE_EPOCH" +%Y) The Ollindra developers"
  echo
  if [ -f "$src/LICENSE" ]; then
    echo "License:"
    echo
    sed 's/^$/./; s/^/ /' "$src/LICENSE"
  else
    echo "License: none chosen yet."
  fi
} >"$docs/copyright"

# What the program links, as Debian's packages name it: dpkg-shlibdeps reads
# the binary package's name from a debian/control of its own.
mkdir -p "$stage/shlibs/debian"
printf 'Source: ollindra\n\nPackage: ollindra\nArchitecture: any\n' >"$stage/shlibs/debian/control"
depends=$(cd "$stage/shlibs" && dpkg-shlibdeps -O "$root/usr/libexec/xscreensaver/ollindra" 2>"$stage/shlibdeps.log" |
  sed -n 's/^shlibs:Depends=//p') || { cat "$stage/shlibdeps.log" >&2; exit 1; }
[ -n "$depends" ] || { echo "make-deb.sh: dpkg-shlibdeps found no dependencies" >&2; exit 1; }

find "$root" -path "$root/DEBIAN" -prune -o -type d -exec chmod 755 {} + -o -type f -exec chmod 644 {} +
chmod 755 "$root/usr/libexec/xscreensaver/ollindra"
size=$(du -k -s --apparent-size --exclude=DEBIAN "$root" | cut -f1)
sed -e "s/@VERSION@/$version/" -e "s/@ARCH@/$arch/" -e "s/@MAINTAINER@/$maintainer/" \
    -e "s/@DEPENDS@/$depends/" -e "s/@SIZE@/$size/" "$here/control.in" >"$root/DEBIAN/control"
(cd "$root" && find usr -type f | LC_ALL=C sort | xargs md5sum) >"$root/DEBIAN/md5sums"
chmod 644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"

name=ollindra_${version}_$arch.deb
dpkg-deb --root-owner-group -Zxz --build "$root" "$out/$name" >/dev/null
echo "$name"
