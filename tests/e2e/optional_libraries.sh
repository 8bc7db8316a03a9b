#!/usr/bin/env bash
# SDL2, libpng and ALSA are loaded only when the window, a screenshot or
# sound asks for them: a run that asks for none never loads them, and one
# that asks for a library that cannot be loaded is told in one line and goes
# on without it, its exit code as it would be. A window with no display to
# show it on (where SDL2 would draw off screen) is told the same way.
set -u
lumbasic=$1
command -v script >/dev/null || { echo "script (util-linux) is needed: skipped"; exit 77; }
. "$(dirname "$0")/e2e_lib.sh"
trap 'rm -rf "$work"' EXIT
cd "$work"
printf '10 PRINT "RAN"\n' >prog.bas

# What the loader maps for a plain script.
LD_DEBUG=files "$lumbasic" prog.bas >out.txt 2>loader.txt
expect_eq "a plain script's output" "$(cat out.txt)" $'RAN\r'
for library in libSDL2 libpng libasound; do
  grep -q "file=$library" loader.txt && fail "$library is loaded by a run that never uses it"
done

# The window asked for on a terminal (a pseudo-terminal of script's) with no
# display: told in one line (whatever SDL2 answers, or that it is missing),
# and the screen shown on the terminal.
env -u DISPLAY -u WAYLAND_DISPLAY LUMBASIC_DISPLAY=window script -qec "'$lumbasic' prog.bas 2>err.txt" /dev/null \
  </dev/null >screen.txt
expect_eq "exit code with no display" "$?" 0
grep -q RAN screen.txt || fail "the program did not run on the terminal without a display"
grep -qx 'lumbasic: LUMBASIC_DISPLAY: no window (.*); the screen is shown without one' err.txt ||
  fail "a window with no display is not told: $(cat err.txt)"

# Libraries that are there but cannot be loaded, found before the system's.
mkdir broken
: >broken/libSDL2-2.0.so.0
: >broken/libpng16.so.16
export LD_LIBRARY_PATH=$work/broken

LUMBASIC_SCREENSHOT=$work/shot.png "$lumbasic" prog.bas >out.txt 2>err.txt
expect_eq "exit code with no libpng" "$?" 0
expect_eq "output with no libpng" "$(cat out.txt)" $'RAN\r'
expect_eq "what is told with no libpng" "$(cat err.txt)" \
  "lumbasic: LUMBASIC_SCREENSHOT: cannot write $work/shot.png: cannot load libpng: $work/broken/libpng16.so.16: file too short"
[ -e shot.png ] && fail "a screenshot was written without libpng"

# The window asked for on a terminal, with no SDL2 to open it.
LUMBASIC_DISPLAY=window script -qec "'$lumbasic' prog.bas 2>err.txt" /dev/null </dev/null >screen.txt
expect_eq "exit code with no SDL2" "$?" 0
grep -q RAN screen.txt || fail "the program did not run on without the window"
expect_eq "what is told with no SDL2" "$(cat err.txt)" \
  "lumbasic: LUMBASIC_DISPLAY: no window (cannot load SDL2: $work/broken/libSDL2-2.0.so.0: file too short); the screen is shown without one"
finish "optional libraries"
