#!/usr/bin/env bash
# LUMBASIC_SCREENSHOT: the screen as a PNG when lumbasic ends, here from a
# pipe: a MODE 4 picture with text printed over it, read back by
# ImageMagick. The text is at the cells the BIOS puts it in, in the glyphs
# of the 8-line character generator; the picture is where it was drawn.
set -u
lumbasic=$1
glyphs="$(cd "$(dirname "$0")/../.." && pwd)/platform/bios/character_rom_glyphs.cpp"
convert=/usr/bin/convert
[ -x "$convert" ] || { echo "ImageMagick's convert is needed to read the PNG: skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $1"; exit 1; }

cd "$work"
printf '%s\n' 'MODE 4' 'GCOL 0,1:PLOT 4,0,100:PLOT 101,319,199' 'PRINT TAB(5,3);"LUM";TAB(10,15);"OK"' |
  LUMBASIC_SCREENSHOT="$work/shot.png" "$lumbasic" >/dev/null
rc=$?
[ "$rc" = 28 ] || fail "lumbasic ended with $rc"
[ -s shot.png ] || fail "no screenshot written"
[ "$("$convert" shot.png -format '%wx%h' info:)" = 320x200 ] || fail "the picture is not 320 x 200"

# Every pixel of an 8 x 8 cell as 0 (black), 1 (cyan) or 3 (white), row by row.
cell() {
  "$convert" shot.png -crop "8x8+$(($1 * 8))+$(($2 * 8))" +repage -depth 8 txt:- |
    awk 'NR > 1 { c = "?"; if ($0 ~ /#000000/) c = 0; else if ($0 ~ /#55FFFF/) c = 1; else if ($0 ~ /#FFFFFF/) c = 3;
                  printf "%s", c; if (++n % 8 == 0) printf "\n" }'
}
# A glyph of the character generator as that cell would show it on colour
# `ground`: its dots white.
glyph() {
  local ground=$2 row byte bit line
  for byte in $(grep -m1 "// $1\$" "$glyphs" | grep -o '0x[0-9A-F][0-9A-F]'); do
    line=""
    for ((bit = 7; bit >= 0; bit--)); do
      if (((byte >> bit) & 1)); then line+=3; else line+=$ground; fi
    done
    echo "$line"
  done
}
[ "$(cell 5 3)" = "$(glyph 4C 0)" ] || fail "L is not at column 5, row 3: $(cell 5 3)"
[ "$(cell 7 3)" = "$(glyph 4D 0)" ] || fail "M is not at column 7, row 3"
[ "$(cell 11 15)" = "$(glyph 4B 1)" ] || fail "K is not drawn over the cyan at column 11, row 15: $(cell 11 15)"
[ "$(cell 20 20)" = "$(glyph 20 1)" ] || fail "the cyan rectangle is not at its place"
[ "$(cell 20 10)" = "$(glyph 20 0)" ] || fail "above the rectangle is not black"

# A screenshot that cannot be written is told, and the run ends as it would.
printf 'PRINT 1\n' | LUMBASIC_SCREENSHOT="$work/no/such/dir/shot.png" "$lumbasic" >/dev/null 2>err.txt
rc=$?
[ "$rc" = 28 ] || fail "an unwritable screenshot changed the exit code to $rc"
grep -q '^lumbasic: LUMBASIC_SCREENSHOT: cannot write .*/no/such/dir/shot.png: ' err.txt || fail "not told: $(cat err.txt)"
echo "PASS"
