#!/usr/bin/env bash
# Checks the Debian package: lintian finds no error, it depends on the
# picture library, the program and its manual page are in it, and the
# program unpacked from it runs: --version, then an unattended run on the
# sample node it carries, making the bulletin, its picture and its web page.
# A package for another processor's program runs it under EMULATOR (e.g.
# qemu-aarch64).
#
#   scripts/check_package.sh PACKAGE.deb [EMULATOR...]
set -euo pipefail
deb=$(realpath "$1")
emulator=("${@:2}")
fail() { echo "package check: $*" >&2; exit 1; }

echo "lintian $(basename "$deb")"
lintian --fail-on error "$deb" 2>&1 | grep -v 'running with root privileges' || true
lintian --fail-on error "$deb" >/dev/null 2>&1 || fail "lintian reports errors"

# The picture library is opened at run time, not linked: the package must
# still pull it in.
picture_package=$(dpkg -S '*/libansilove.so.1' | sed -n '1s/:.*//p')
dpkg-deb -f "$deb" Depends | grep -q "\b$picture_package (>= " ||
  fail "Depends does not name $picture_package, which draws the pictures"

listing=$(dpkg-deb -c "$deb")
for path in ./usr/bin/tarnowick ./usr/share/man/man1/tarnowick.1.gz \
  ./usr/share/doc/tarnowick/README.md.gz \
  ./usr/share/doc/tarnowick/tarnowick-report.schema.json \
  ./usr/share/doc/tarnowick/examples/node/DB/DBRIDGE.LOG \
  ./usr/share/doc/tarnowick/examples/nightly/tarnowick-nightly.timer; do
  grep -q " $path\$" <<<"$listing" || fail "$path is not in the package"
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
dpkg-deb -x "$deb" "$tmp/root"

# The packed README links no picture the package lacks and holds no notes
# for the program's developers.
readme=$(zcat "$tmp/root/usr/share/doc/tarnowick/README.md.gz")
grep -q '^## Exit codes$' <<<"$readme" || fail "README.md.gz is cut short"
! grep -q -E '\]\(doc/|^## (The demo|Development|Performance)$|^make (demo|test) |<!--' \
  <<<"$readme" ||
  fail "README.md.gz links pictures or holds the source tree's make targets or development notes"
dpkg-deb -f "$deb" Description | grep -q JSON ||
  fail "the package's description does not name the JSON report"
program="$tmp/root/usr/bin/tarnowick"
run_program() { "${emulator[@]}" "$program" "$@"; }
run_program --version | grep -q '^tarnowick ' || fail "--version"
run_program --version | head -1

# The nightly run on the packed sample node: C: the node, D: the working
# directory, no keys and no terminal.
mkdir "$tmp/work"
status=0
(cd "$tmp/work" &&
  TRWK_DRIVE_C="$tmp/root/usr/share/doc/tarnowick/examples/node" \
    TRWK_DRIVE_D="$tmp/work" \
    run_program --keep-config --drive=C --png --html </dev/null >"$tmp/out" 2>&1) ||
  status=$?
[ "$status" = 0 ] || { cat "$tmp/out" >&2; fail "the unattended run ended with $status"; }
for file in TRWK.CFG DBFreq.log TRWK.ANS TRWK.ANS.png TRWK.ANS.html; do
  [ -s "$tmp/work/$file" ] || fail "the unattended run left no $file"
done
head -c 8 "$tmp/work/TRWK.ANS.png" | cmp -s - <(printf '\x89PNG\r\n\x1a\n') ||
  fail "TRWK.ANS.png is no PNG"
grep -q '<title>Tarnowick' "$tmp/work/TRWK.ANS.html" || fail "TRWK.ANS.html"
echo "package check: lintian clean, program and manual page packed, the unpacked program runs"
