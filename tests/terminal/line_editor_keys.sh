#!/usr/bin/env bash
# The line editor's keys on a real terminal: Backspace at the start of the
# line does nothing, Ctrl-X erases the line on the screen and in the buffer,
# a line keeps 255 characters however many more are typed, and an erased
# line leaves nothing behind in the buffer (BYE typed after it still works).
. "$(dirname "$0")/terminal_lib.sh"
term_start "$1"

# Backspace with nothing typed leaves the prompt alone.
term_keys BSpace BSpace
term_type "AB"
term_keys BSpace
term_settle
term_screen | grep -qE '^>A *$' || term_fail "Backspace did not rub out exactly one character"

# Ctrl-X erases what was typed, on the screen too.
term_type "GARBAGE"
term_keys C-x
term_settle
term_screen | grep -qE '^> *$' || term_fail "Ctrl-X left text on the screen"

# 300 characters: the echo stops after 255 (the rest only ring the bell).
line=$(printf 'Q%.0s' $(seq 300))
term_type "$line"
term_settle
echoed=$(term_screen | tr -cd 'Q' | wc -c)
[ "$echoed" -eq 255 ] || term_fail "$echoed characters were echoed, expected 255"
# Ctrl-U empties the buffer (the screen is rubbed out only back to the start
# of the row the cursor is on: backspace stops at column 0).
term_keys C-u
term_type "BYE"
term_keys Enter
rc=$(term_wait_exit)
[ "$rc" = 28 ] || term_fail "BYE ended with $rc"
