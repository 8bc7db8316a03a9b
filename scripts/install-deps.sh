#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, when run as
# root and something is missing. Anyone else just gets told what is missing.
#   scripts/install-deps.sh [PACKAGE...]   the packages named instead
# --strict: as anyone else, fail (status 1) when something is missing.
set -eu
strict=0
if [ "${1:-}" = --strict ]; then
  strict=1
  shift
fi
# clang and its runtime libraries build the fuzz targets (scripts/fuzz.sh);
# nasm checks that the machine-code fixtures' bytes match their sources;
# mido, fluidsynth with its General MIDI sounds, and sox read what the
# end-to-end tests record; libpng writes screenshots, SDL2 opens the window,
# and the tests show the window on xvfb, type and click in it with xdotool,
# close it through libx11 and read what it shows with imagemagick; libsixel
# reads the sixel images; man checks the manual pages, readelf that the
# installed programs are stripped.
packages=(g++ cmake make pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          libasound2-dev libx86emu-dev tmux clang libclang-rt-dev nasm
          python3-mido fluidsynth fluid-soundfont-gm sox
          libpng-dev libsdl2-dev xvfb xauth imagemagick xdotool libx11-dev libsixel-bin man-db binutils)
[ $# -eq 0 ] || packages=("$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "missing build packages: ${missing[*]} (run as root, or install them with apt-get)" >&2
  exit $strict
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
