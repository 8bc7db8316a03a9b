#!/usr/bin/env bash
# make install DESTDIR=... PREFIX=... puts the two programs (stripped), their
# manual pages and the README in place, with what the README links to, and
# what it installed runs.
set -u
lumbasic=$1
build=$(cd "$(dirname "$lumbasic")" && pwd)
source=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() {
  echo "$*"
  status=1
}
# A make of its own, not a part of the make that runs the tests.
unset MAKEFLAGS MFLAGS MAKELEVEL
if ! make -s -C "$source" install BUILD="$build" DESTDIR="$work/root" PREFIX=/opt/lum >"$work/log" 2>&1; then
  cat "$work/log"
  exit 1
fi
expected="opt/lum/bin/lumbasic
opt/lum/bin/midires
opt/lum/share/doc/lumbasic/README.md
opt/lum/share/doc/lumbasic/docs/rainbow.bas
opt/lum/share/doc/lumbasic/docs/rainbow.png
opt/lum/share/man/man1/lumbasic.1
opt/lum/share/man/man1/midires.1"
got=$(cd "$work/root" && find . -type f | sed 's|^\./||' | sort)
[ "$got" = "$expected" ] || fail "installed files:
$got
expected:
$expected"
for program in lumbasic midires; do
  file=$work/root/opt/lum/bin/$program
  [ -x "$file" ] || fail "$program is not executable"
  if readelf -S "$file" 2>/dev/null | grep -q '\.symtab'; then fail "$program is not stripped"; fi
  "$file" --version >/dev/null || fail "the installed $program does not run"
done
printf '10 PRINT "INSTALLED"\n' >"$work/p.bas"
out=$("$work/root/opt/lum/bin/lumbasic" "$work/p.bas" </dev/null | tr -d '\r')
[ "$out" = INSTALLED ] || fail "the installed lumbasic printed '$out'"
# Every file the installed README links to is there beside it.
doc=$work/root/opt/lum/share/doc/lumbasic
for link in $(grep -o '](\([^)#:]*\))' "$doc/README.md" | sed 's/^](//; s/)$//'); do
  [ -f "$doc/$link" ] || fail "the installed README links to $link, which is not installed"
done
for page in lumbasic midires; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$work/root/opt/lum/share/man/man1/$page.1" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$page.1: $warnings"
done
exit $status
