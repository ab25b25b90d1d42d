#!/usr/bin/env bash
# The release, end to end (CI's last stage):
#   scripts/release.sh of the last commit, signed with a throwaway
#   self-signed certificate made here: what dist/ holds, the checksums, the
#   zip's contents, the version and the licence's copyright line in each
#   program, the signatures; lintian on the Debian packages (source and
#   binary), the package's copyright and changelog against LICENSE and
#   CHANGELOG.md;
#   a second release of the x86_64 .scr and the Debian source package in
#   another folder, byte for byte the same, and the binary package built
#   again as a packager builds it (dpkg-buildpackage in the unpacked
#   source package, in a third folder), byte for byte the same;
#   the installer under Wine (installer.sh), the hack's package on this
#   machine under the real XScreenSaver daemon (deb.sh), and ollindra-wayland's
#   installed by apt, used by a user and on a headless sway, and purged
#   (wayland_deb.sh).
#   end_to_end.sh WORK X11_PROBE WAYLAND_PROBE [--reuse]
#     WORK: a folder for the two releases; --reuse: the first one made before
set -Eeuo pipefail
trap 'echo "FAIL: end_to_end.sh:$LINENO: \"$BASH_COMMAND\" exited with $?" >&2' ERR
root=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$1"
work=$(realpath "$1") probe=$(realpath "$2") wayland_probe=$(realpath "$3") reuse=${4:-}
here=$root/tests/release
fail() { echo "FAIL: $*" >&2; exit 1; }
read -r version date < <(cmake -P "$root/cmake/Release.cmake")
copyright=$(grep -m1 '^Copyright ' "$root/LICENSE")

# A code-signing certificate of no worth, for this test alone (kept for a
# release made before, which it signed).
cert=$work/cert
commit=$(git -C "$root" rev-parse HEAD)
reusing=0
[ "$reuse" = --reuse ] && [ -f "$work/a/dist/SHA256SUMS" ] && [ -f "$cert/sign.pfx" ] &&
  [ "$(cat "$work/a.commit" 2>/dev/null)" = "$commit" ] && reusing=1
if [ $reusing = 0 ]; then
  rm -rf "$cert"
  mkdir -p "$cert"
  openssl req -x509 -newkey rsa:2048 -nodes -keyout "$cert/key.pem" -out "$cert/cert.pem" -days 30 \
    -subj "/CN=Ollindra test signing" -addext "extendedKeyUsage=codeSigning" 2>/dev/null
  openssl pkcs12 -export -inkey "$cert/key.pem" -in "$cert/cert.pem" -out "$cert/sign.pfx" -passout pass:not-a-secret
fi
export OLLINDRA_SIGN_PFX=$cert/sign.pfx OLLINDRA_SIGN_PASSWORD=not-a-secret

if [ $reusing = 1 ]; then
  echo "== the release made before in $work/a"
else
  echo "== a release in $work/a"
  start=$SECONDS
  rm -f "$work/a.commit"
  bash "$root/scripts/release.sh" --allow-dirty --test-installer --work "$work/a" --out "$work/a/dist"
  echo "$commit" >"$work/a.commit"
  echo "release made in $((SECONDS - start)) s"
fi
dist=$work/a/dist
setup=ollindra-$version-setup.exe zip=ollindra-$version-windows.zip deb=ollindra_${version}_amd64.deb
wdeb=ollindra-wayland_${version}_amd64.deb dsc=ollindra_$version.dsc tarball=ollindra_$version.tar.xz
[ "$(cd "$dist" && ls | LC_ALL=C sort | tr '\n' ' ')" = "SHA256SUMS $setup $zip $wdeb $dsc $tarball $deb " ] ||
  fail "dist holds: $(ls "$dist")"
(cd "$dist" && sha256sum --quiet -c SHA256SUMS) || fail "the checksums do not match"

# The zip: both programs, the text; each program of its kind, with the version.
x=$work/a/unzipped
rm -rf "$x"
mkdir -p "$x"
unzip -q "$dist/$zip" -d "$x"
listing=$(cd "$x" && find . -type f | sort | tr '\n' ' ')
[ "$listing" = "./ollindra-$version/32-bit/ollindra.scr ./ollindra-$version/64-bit/ollindra.scr ./ollindra-$version/INSTALL.txt ./ollindra-$version/LICENSE.txt " ] ||
  fail "the zip holds: $listing"
tr -d '\r' <"$x/ollindra-$version/LICENSE.txt" | cmp -s - "$root/LICENSE" || fail "the zip's LICENSE.txt is not LICENSE"
scr64=$x/ollindra-$version/64-bit/ollindra.scr scr32=$x/ollindra-$version/32-bit/ollindra.scr
x86_64-w64-mingw32-objdump -f "$scr64" | grep -q 'file format pei-x86-64' || fail "64-bit/ollindra.scr is not x86_64"
i686-w64-mingw32-objdump -f "$scr32" | grep -q 'file format pei-i386' || fail "32-bit/ollindra.scr is not i686"
x86_64-w64-mingw32-objdump -p "$scr64" | grep "Time/Date.*1970" >/dev/null || fail "64-bit/ollindra.scr carries a link time"
i686-w64-mingw32-objdump -p "$scr32" | grep "Time/Date.*1970" >/dev/null || fail "32-bit/ollindra.scr carries a link time"
for f in "$scr64" "$scr32" "$dist/$setup"; do
  strings -el "$f" | grep -x "$version" >/dev/null || fail "no version $version in $(basename "$f")'s resources"
  strings -el "$f" | grep -xF "$copyright" >/dev/null || fail "no \"$copyright\" in $(basename "$f")'s resources"
done
echo "ok: dist holds the installer, the zip and the Debian packages; the checksums match;" \
     "version $version and \"$copyright\" in the programs"

# Every Windows program signed with the certificate, the signature over the
# file as it is. (Its chain is not checked: the certificate is its own
# issuer, and younger than the signing time, which is the commit's.)
for f in "$scr64" "$scr32" "$dist/$setup"; do
  osslsigncode verify -in "$f" -CAfile "$cert/cert.pem" >"$work/verify.txt" 2>&1 || true
  grep -q 'Subject: /CN=Ollindra test signing' "$work/verify.txt" ||
    fail "$(basename "$f") is not signed by the test certificate: $(tail -5 "$work/verify.txt")"
  current=$(sed -n 's/^Current message digest *: *//p' "$work/verify.txt")
  calculated=$(sed -n 's/^Calculated message digest *: *//p' "$work/verify.txt")
  [ -n "$current" ] && [ "$current" = "$calculated" ] || fail "$(basename "$f")'s signature does not cover the file"
done
echo "ok: both .scr files and the installer are signed"

# Lintian on the source and the binary packages together, every tag it
# knows shown: it has nothing to say.
changes=$work/a/deb/ollindra_${version}_amd64.changes
grep -q " $deb\$" "$changes" && grep -q " $wdeb\$" "$changes" || fail "$(basename "$changes") does not list both packages"
lintian --info --display-info --pedantic --tag-display-limit 0 "$changes" >"$work/lintian.txt" 2>&1 || true
sed -i '/running with root privileges/d' "$work/lintian.txt"
[ ! -s "$work/lintian.txt" ] || { sed 's/^/  /' "$work/lintian.txt"; fail "lintian has something to say about $(basename "$changes")"; }
echo "ok: lintian -i -I --pedantic on $(basename "$changes") (source and both binaries): nothing"

# The package's copyright is LICENSE in Debian's format; its changelog
# comes from CHANGELOG.md, with the release's version and date.
contents=$work/a/deb-contents
rm -rf "$contents"
mkdir -p "$contents/debian"
dpkg-deb -x "$dist/$deb" "$contents"
debian_copyright=$contents/usr/share/doc/ollindra/copyright
grep -qx "Copyright: ${copyright#Copyright (c) }" "$debian_copyright" || fail "the package's copyright is not \"$copyright\""
cmp -s <(sed -n '/^Permission/,$p' "$root/LICENSE") <(sed -n '/^ Permission/,$p' "$debian_copyright" | sed 's/^ //; s/^\.$//') ||
  fail "the package's licence text is not LICENSE's"
zcat "$contents/usr/share/doc/ollindra/changelog.gz" >"$contents/debian/changelog"
[ "$(cd "$contents" && dpkg-parsechangelog -SVersion)" = "$version" ] || fail "the package's changelog is not of $version"
[ "$(date -u -d "$(cd "$contents" && dpkg-parsechangelog -SDate)" +%F)" = "$date" ] || fail "the package's changelog is not dated $date"
dpkg-deb -x "$dist/$wdeb" "$contents/wayland"
cmp -s "$debian_copyright" "$contents/wayland/usr/share/doc/ollindra-wayland/copyright" ||
  fail "ollindra-wayland's copyright is not the hack's"
echo "ok: the packages' copyright is LICENSE; the changelog is of $version, dated $date"

echo "== again in $work/b: the x86_64 .scr and the Debian source package"
bash "$root/scripts/release.sh" --allow-dirty --only scr64,debsrc --work "$work/b" --out "$work/b/dist" >"$work/b.log" 2>&1 ||
  { tail -30 "$work/b.log"; fail "the second release failed"; }
cmp "$work/a/stage/win64/ollindra.scr" "$work/b/dist/ollindra-$version-x86_64.scr" || fail "the two x86_64 .scr differ"
cmp "$dist/$dsc" "$work/b/dist/$dsc" || fail "the two .dsc differ"
cmp "$dist/$tarball" "$work/b/dist/$tarball" || fail "the two source tarballs differ"
echo "== the binary package from the unpacked source package, in $work/c, as a packager builds it"
rm -rf "$work/c"
mkdir -p "$work/c"
dpkg-source -x "$dist/$dsc" "$work/c/ollindra-$version" >"$work/c.log" 2>&1 || { cat "$work/c.log"; fail "dpkg-source -x failed"; }
(cd "$work/c/ollindra-$version" && dpkg-buildpackage -us -uc -b) >>"$work/c.log" 2>&1 ||
  { tail -30 "$work/c.log"; fail "dpkg-buildpackage -us -uc -b in the unpacked source failed"; }
cmp "$dist/$deb" "$work/c/$deb" || fail "the .deb built from the unpacked source differs from the release's"
cmp "$dist/$wdeb" "$work/c/$wdeb" || fail "ollindra-wayland's .deb built from the unpacked source differs from the release's"
echo "ok: reproducible: the x86_64 .scr ($(sha256sum <"$scr64" | cut -c1-16)), the .dsc ($(sha256sum <"$dist/$dsc" | cut -c1-16))," \
     "the source tarball ($(sha256sum <"$dist/$tarball" | cut -c1-16)) and the .debs ($(sha256sum <"$dist/$deb" | cut -c1-16)," \
     "$(sha256sum <"$dist/$wdeb" | cut -c1-16))" \
     "are the same bytes from another folder"

echo "== the installer under Wine"
bash "$here/installer.sh" "$work/a" "$version" "$work/shots"
echo "== the Debian package"
OLLINDRA_X11_SHOTS=$work/shots bash "$here/deb.sh" "$dist/$deb" "$version" "$probe"
echo "== ollindra-wayland's Debian package"
OLLINDRA_WAYLAND_SHOTS=$work/shots bash "$here/wayland_deb.sh" "$dist/$wdeb" "$version" "$wayland_probe"
echo "PASS: release"
