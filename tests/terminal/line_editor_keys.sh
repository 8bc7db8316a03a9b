#!/usr/bin/env bash
# The line editor's keys on a real terminal: Backspace at the start of the
# line does nothing, Ctrl-X erases the line on the screen and in the buffer,
# a line keeps 255 characters however many more are typed, and an erased
# line leaves nothing behind in the buffer (BYE typed after it still works).
# A key typed last (Z) shows when the editor has taken the ones before it.
. "$(dirname "$0")/terminal_lib.sh"
term_start "$1"

# Backspace with nothing typed leaves the prompt alone.
term_keys BSpace BSpace
term_type "AB"
term_keys BSpace
term_type "Z"
term_wait_for 'Z'
term_screen | grep -qE '^>AZ *$' || term_fail "Backspace did not rub out exactly one character"

# Ctrl-X erases what was typed, on the screen too.
term_type "GARBAGE"
term_keys C-x
line_erased() { term_screen | grep -qE '^> *$'; }
term_wait_until "the line erased on the screen by Ctrl-X" line_erased

# 300 characters: the echo stops after 255 (the rest only ring the bell), so
# a Backspace then leaves 254 before the Z.
line=$(printf 'Q%.0s' $(seq 300))
term_type "$line"
term_keys BSpace
term_type "Z"
term_wait_for 'QZ'
echoed=$(term_screen | tr -cd 'Q' | wc -c)
[ "$echoed" -eq 254 ] || term_fail "$echoed characters left after 300 and a Backspace, expected 254 (255 kept, one rubbed out)"
# Ctrl-U empties the buffer (the screen is rubbed out only back to the start
# of the row the cursor is on: backspace stops at column 0).
term_keys C-u
term_type "BYE"
term_keys Enter
rc=$(term_wait_exit)
[ "$rc" = 28 ] || term_fail "BYE ended with $rc"
