#!/usr/bin/env bash
# Graphics modes on the terminal: a MODE 4 and a MODE 13h picture drawn in
# half blocks of 24-bit colour, read back cell by cell at known pixels.
. "$(dirname "$0")/terminal_lib.sh"
command -v python3 >/dev/null || { echo "python3 is needed to read the cells: skipped"; exit 77; }
term_start "$1" 80 25
here=$(dirname "$0")

colours_at() {  # WIDTHxHEIGHT X,Y...
  local picture=$1
  shift
  # -N: a cell's colour at a line's end stays, though the cell is blank.
  tmux -L "$TERM_SOCKET" capture-pane -t "$TERM_SESSION" -p -e -N | python3 "$here/cell_colours.py" "$picture" 80x25 "$@" | tr '\n' ' '
}

# Three filled quarters (the fourth stays black), then a wait for a key.
term_type 'MODE 4:GCOL 0,1:PLOT 4,0,0:PLOT 101,159,99:GCOL 0,2:PLOT 4,160,100:PLOT 101,319,199'
term_type ':GCOL 0,3:PLOT 4,0,100:PLOT 101,159,199:G=GET'
term_type ':MODE 19:GCOL 0,40:PLOT 4,0,0:PLOT 101,319,99:GCOL 0,104:PLOT 4,0,100:PLOT 101,159,199:G=GET'
term_keys Enter

cyan="85,255,255" magenta="255,85,255" white="255,255,255" black="0,0,0"
mode4="$cyan $magenta $white $black $cyan $white "
shows_mode4() { [ "$(colours_at 320x200 40,30 240,150 80,150 240,30 150,90 10,110)" = "$mode4" ]; }
term_wait_until "the MODE 4 picture in half blocks (got: $(colours_at 320x200 40,30 240,150 80,150 240,30 150,90 10,110))" shows_mode4
# The terminal's cursor is hidden while the picture shows.
tmux -L "$TERM_SOCKET" display-message -t "$TERM_SESSION" -p '#{cursor_flag}' | grep -qx 0 ||
  term_fail "the cursor shows over the picture"

term_keys Space
red="255,0,0" dark_blue="0,0,113"
mode13="$red $red $dark_blue $black "
shows_mode13() { [ "$(colours_at 320x200 20,20 300,90 40,150 240,150)" = "$mode13" ]; }
term_wait_until "the MODE 13h picture in half blocks (got: $(colours_at 320x200 20,20 300,90 40,150 240,150))" shows_mode13

# Back in text: the text screen, prompt and all.
term_keys Space
term_type 'MODE 3:PRINT "TEXT AGAIN"'
term_keys Enter
term_wait_for '^TEXT AGAIN'
term_type 'BYE'
term_keys Enter
rc=$(term_wait_exit)
[ "$rc" = 28 ] || term_fail "BYE ended with $rc"
