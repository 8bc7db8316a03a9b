#!/usr/bin/env bash
# Builds the Debian package from a copy of the sources (the checkout itself
# stays as it is) with dpkg-buildpackage, and leaves it in build-deb/.
# As root it first installs what the build needs (dpkg-dev, debhelper and
# the Build-Depends of debian/control); anyone else is told what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
out=build-deb
needs=(dpkg-dev debhelper)
while IFS= read -r p; do needs+=("$p"); done < <(
  sed -n '/^Build-Depends:/,/^[A-Z]/p' debian/control | sed '1s/^Build-Depends://;/^[A-Z]/d' |
    tr ',' '\n' | sed 's/(.*)//;s/^ *//;s/ *$//' | grep -v '^debhelper-compat' | grep -v '^$')
scripts/install-deps.sh --strict "${needs[@]}"

version=$(dpkg-parsechangelog -S Version)
rm -rf "$out"
mkdir -p "$out/src"
tree=$out/src/lumbasic-$version
mkdir -p "$tree"
# What git keeps, and new files not yet added; nothing a build left behind.
if git rev-parse --git-dir >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard | while IFS= read -r -d '' f; do
    [ -e "$f" ] && printf '%s\0' "$f"
  done | xargs -0 cp --parents -t "$tree"
else
  tar --exclude='./build*' -cf - . | tar -xf - -C "$tree"
fi
(cd "$tree" && DEB_BUILD_OPTIONS="nocheck parallel=$(nproc)" dpkg-buildpackage -b -us -uc) >"$out/build.log" 2>&1 || {
  tail -40 "$out/build.log"
  echo "make deb: the package build failed (log: $out/build.log)" >&2
  exit 1
}
mv "$out"/src/*.deb "$out"/
rm -rf "$out/src"
ls "$out"/*.deb
