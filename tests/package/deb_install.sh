#!/usr/bin/env bash
# The package of make deb installs and runs: dpkg installs it into an empty
# root of its own (as root; otherwise its files are unpacked there), the
# programs installed run a listing and show their manual pages, and apt
# finds every dependency it names in the archive for a machine with nothing
# installed (simulated: nothing on this machine is changed). Not part of make test: it needs a package built first.
#   tests/package/deb_install.sh [build-deb/lumbasic_VERSION_ARCH.deb]
set -u
cd "$(dirname "$0")/../.."
deb=${1:-$(ls build-deb/lumbasic_*.deb 2>/dev/null | grep -v dbgsym | head -1)}
[ -f "$deb" ] || { echo "no package: run make deb first" >&2; exit 1; }
deb=$(realpath "$deb")
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
status=0
fail() {
  echo "$*"
  status=1
}
if [ "$(id -u)" -eq 0 ]; then
  mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
  touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
  # The dependencies are this machine's, outside the new root: dpkg is told
  # not to look for them there (apt's check below looks for them).
  dpkg --root="$root" --log=/dev/null --force-depends -i "$deb" >"$root/dpkg.log" 2>&1 ||
    { cat "$root/dpkg.log"; exit 1; }
  dpkg --root="$root" -s lumbasic | grep -q '^Status: install ok installed' || fail "dpkg does not list lumbasic as installed"
else
  echo "not root: the package is unpacked, not installed"
  dpkg-deb -x "$deb" "$root"
fi
bin=$root/usr/bin
printf '10 PRINT "FROM THE PACKAGE";6*7\n' >"$root/p.bas"
out=$("$bin/lumbasic" "$root/p.bas" </dev/null | tr -d '\r')
[ "$out" = "FROM THE PACKAGE42" ] || fail "lumbasic printed '$out'"
"$bin/lumbasic" --version | grep -q '^lumbasic ' || fail "lumbasic --version"
KELVO=absent "$bin/midires" </dev/null >/dev/null 2>&1 || fail "midires without a card"
"$bin/midires" --version | grep -q '^midires ' || fail "midires --version"
for page in lumbasic midires; do
  file=$root/usr/share/man/man1/$page.1.gz
  [ -f "$file" ] || { fail "no $file"; continue; }
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$page.1: $warnings"
done
[ -f "$root/usr/share/doc/lumbasic/copyright" ] || fail "no copyright file"
# Every dependency resolves against the archive as on a fresh machine: apt
# is shown a machine with nothing installed.
: >"$root/nothing-installed"
if ! apt-get install --simulate --no-install-recommends -o Dir::State::status="$root/nothing-installed" "$deb" \
  >"$root/apt.log" 2>&1; then
  cat "$root/apt.log"
  fail "apt cannot install the package's dependencies"
fi
dpkg-deb -f "$deb" Depends
exit $status
