#!/usr/bin/env bash
# Checks a Debian package of a build for another processor against the
# native package: its Architecture is ARCH, it depends on ARCH's libraries
# alone (no :arch qualifiers, no package named for the build machine's
# architecture), and its `dpkg-deb -c` listing holds the same paths with the
# same modes and owners (sizes and times may differ); then the checks of
# scripts/check_package.sh, the program run under EMULATOR.
#
#   scripts/check_cross_package.sh PACKAGE.deb NATIVE.deb ARCH EMULATOR...
set -euo pipefail
deb=$(realpath "$1")
native=$(realpath "$2")
arch=$3
emulator=("${@:4}")
fail() { echo "package check: $*" >&2; exit 1; }

[ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] ||
  fail "$(basename "$deb") is not for $arch"
[ "$(dpkg-deb -f "$native" Architecture)" = "$(dpkg --print-architecture)" ] ||
  fail "$(basename "$native") is not for this machine"
depends=$(dpkg-deb -f "$deb" Depends)
grep -q 'libc6 (>= ' <<<"$depends" || fail "Depends names no C library: $depends"
! grep -q -e ':' -e "$(dpkg --print-architecture)" <<<"$depends" ||
  fail "Depends names the build machine's packages: $depends"

# Mode, owner and path of each entry, in the listing's order.
entries() { dpkg-deb -c "$1" | awk '{ print $1, $2, $6 }'; }
if ! diff <(entries "$native") <(entries "$deb") >&2; then
  fail "the $arch package's listing differs from the native one's"
fi
echo "package check: $(basename "$deb") holds what $(basename "$native") holds"

"$(dirname "$0")/check_package.sh" "$deb" "${emulator[@]}"
