#!/usr/bin/env bash
# Builds the Debian package of Tarnowick from a build tree:
#
#   scripts/make_package.sh BUILD_DIR OUT_DIR [ARCH [EMULATOR...]]
#
# leaves OUT_DIR/tarnowick_<version>_<arch>.deb (and prints its path). The
# package holds the program, its manual page, README, the sample node as an
# example and a nightly example (cron line, systemd service and timer).
# ARCH is the Debian architecture the build is for (default this machine's);
# a cross build's program is asked its version through EMULATOR (e.g.
# qemu-aarch64), and the libraries it links are
# looked up among those installed for ARCH (multiarch).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "$1")
out=$(realpath -m "$2")
arch=${3:-$(dpkg --print-architecture)}
emulator=("${@:4}")
program="$build/tarnowick"
[ -x "$program" ] || { echo "no program at $program; build first" >&2; exit 1; }
# The binary tools and library folders of ARCH.
triplet=$(dpkg-architecture -a"$arch" -qDEB_HOST_GNU_TYPE 2>/dev/null)
multiarch=$(dpkg-architecture -a"$arch" -qDEB_HOST_MULTIARCH 2>/dev/null)
strip="strip"
[ "$arch" = "$(dpkg --print-architecture)" ] || strip=$triplet-strip

# The version the program itself shows ("tarnowick 2.01b").
version=$("${emulator[@]}" "$program" --version | sed -n '1s/^tarnowick //p')
[ -n "$version" ] || { echo "$program shows no version" >&2; exit 1; }
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
root="$stage/root"
doc="$root/usr/share/doc/tarnowick"

install -d "$root/DEBIAN" "$root/usr/bin" "$root/usr/share/man/man1" \
  "$doc/examples/nightly"
install -m 0755 "$program" "$root/usr/bin/tarnowick"
$strip --strip-unneeded --remove-section=.comment --remove-section=.note \
  "$root/usr/bin/tarnowick"
gzip -9n <"$top/doc/tarnowick.1" >"$root/usr/share/man/man1/tarnowick.1.gz"
# README for those who run the program: without the pictures, which the
# package does not ship, and without what only the source tree has (its
# make targets, the demo) or the notes for its developers.
awk '/^<!-- (pictures|repository) -->$/ { skip = 1; next }
     /^<!-- \/(pictures|repository) -->$/ { skip = 0; next }
     /^## / { dev = ($0 ~ /^## (The demo|Development|Performance)$/) }
     !skip && !dev' "$top/README.md" | gzip -9n >"$doc/README.md.gz"
install -m 0644 "$top/packaging/copyright" "$doc/copyright"
# The form of --json's report, for the scripts that read it.
install -m 0644 "$top/doc/tarnowick-report.schema.json" "$doc/"
sed -e "s/@VERSION@/$version/" \
  -e "s/@DATE@/$(date -R -d @"${SOURCE_DATE_EPOCH:-$(date +%s)}")/" \
  "$top/packaging/changelog" | gzip -9n >"$doc/changelog.gz"
cp -r "$top/examples/node" "$doc/examples/node"
install -m 0644 "$top/packaging/nightly/"* "$doc/examples/nightly/"
find "$root" -type d -exec chmod 0755 {} +
find "$root/usr/share" -type f -exec chmod 0644 {} +

# The libraries the program links, as Debian names them.
mkdir -p "$stage/debian"
printf 'Source: tarnowick\n\nPackage: tarnowick\nArchitecture: any\n' \
  >"$stage/debian/control"
depends=$(cd "$stage" && DEB_HOST_ARCH=$arch dpkg-shlibdeps -O \
  -e"$root/usr/bin/tarnowick" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || { echo "dpkg-shlibdeps found no libraries for $arch" >&2; exit 1; }
# The picture library is opened when a picture is drawn, not linked, so
# dpkg-shlibdeps does not see it: its package is named here, at least the
# upstream version the program was built against.
picture_library=libansilove.so.1 # what src/picture opens
picture_package=$(dpkg -S "*/$multiarch/$picture_library" 2>/dev/null |
  sed -n '1s/:.*//p' || true)
[ -n "$picture_package" ] || { echo "no $arch package ships $picture_library" >&2; exit 1; }
picture_version=$(dpkg-query -W -f='${Version}' "$picture_package:$arch")
depends="$depends, $picture_package (>= ${picture_version%-*})"

cat >"$root/DEBIAN/control" <<CONTROL
Package: tarnowick
Version: $version
Architecture: $arch
Maintainer: Tarnowick developers <tarnowick@localhost.invalid>
Installed-Size: $(du -sk --exclude=DEBIAN "$root" | cut -f1)
Depends: $depends
Section: comm
Priority: optional
Description: connect speed and file request report for a FidoNet node
 Tarnowick reads a D'Bridge mailer's activity log, found anywhere on a
 drive, and shows the inbound connections per modem speed on a full-screen
 80x25 text report with a bar graph. It writes the same screen as an ANSI
 bulletin for the callers of a bulletin board, and on request as a PNG
 picture and as a web page, and lists every file request in DBFreq.log.
 A JSON report of each run (counts, shares, file requests, files written)
 serves the node's scripts. Runs unattended from cron or a systemd timer.
CONTROL
(cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum) \
  >"$root/DEBIAN/md5sums"
chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"

mkdir -p "$out"
deb="$out/tarnowick_${version}_${arch}.deb"
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
echo "$deb"
