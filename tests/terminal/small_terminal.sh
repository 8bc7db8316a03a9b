#!/usr/bin/env bash
# A terminal smaller than the 80 x 25 screen shows the part around the
# cursor: after a long LIST the prompt and the typing are in sight, a line
# typed past the right edge carries the view along, and a resize redraws the
# whole screen at the new size.
. "$(dirname "$0")/terminal_lib.sh"
term_start "$1" 40 10

for ((n = 10; n <= 200; n += 10)); do
  term_type "$n PRINT \"LINE $n\""
  term_keys Enter
done
term_type "LIST"
term_keys Enter
# The last listed line just above the prompt, both on the bottom rows.
listed() { term_screen | tail -n 2 | tr '\n' '|' | grep -qE '^ +200 PRINT "LINE 200" *\|> *\|$'; }
term_wait_until "the end of the listing and the prompt in the view" listed
[ "$(term_cursor)" = "1 9" ] || term_fail "the cursor is at $(term_cursor), not after the prompt"

# Typing past column 40 moves the view right; the cursor stays on the screen.
term_type 'PRINT "'
term_type "$(printf 'X%.0s' {1..50})"
far_right() { term_screen | tail -n 1 | grep -qE 'X{20}' && ! term_screen | tail -n 1 | grep -q '^>'; }
term_wait_until "the view carried right along the typed line" far_right
read -r column row < <(term_cursor)
[ "$row" = 9 ] && [ "$column" -lt 40 ] || term_fail "the cursor is at $column $row, outside the view"
term_keys C-x
term_type "CLS"
term_keys Enter
home() { term_screen | head -n 1 | grep -qE '^> *$'; }
term_wait_until "the view back at the top left after CLS" home

# Grown to the full size, the whole screen shows; shrunk again with the
# cursor at the bottom, the view shows the bottom rows.
tmux -L "$TERM_SOCKET" resize-window -t "$TERM_SESSION" -x 80 -y 25
term_type 'PRINT "WIDE";TAB(70);"END"'
term_keys Enter
wide() { term_screen | grep -qE '^WIDE {66}END$'; }
term_wait_until "the whole width drawn after the resize" wide
term_type "FOR I=1 TO 30:PRINT I:NEXT"
term_keys Enter
term_wait_for '^ +30$' 10
tmux -L "$TERM_SOCKET" resize-window -t "$TERM_SESSION" -x 30 -y 6
shrunk() { term_screen | tail -n 1 | grep -qE '^> *$' && [ "$(term_cursor)" = "1 5" ]; }
term_wait_until "the view around the cursor after shrinking" shrunk

term_type "BYE"
term_keys Enter
rc=$(term_wait_exit)
[ "$rc" = 28 ] || term_fail "BYE ended with $rc"
