#!/usr/bin/env bash
# Escape during line input takes effect at once and loses the line; Ctrl-C
# acts as Ctrl-Break, which is Escape too. A terminal smaller than the screen
# still works.
. "$(dirname "$0")/terminal_lib.sh"
term_start "$1" 60 20

term_type "PARTIAL"
term_wait_for '^>PARTIAL' 10
term_keys Escape
term_wait_for '^Escape' 10
fresh_prompt() { term_screen | grep -qE '^> *$'; }
term_wait_until "a fresh prompt after Escape" fresh_prompt

# Ctrl-C reaches the program as a signal, ahead of any keys it has not read
# yet: it is pressed once MORE shows, as a user would.
term_type "MORE"
term_wait_for '^>MORE' 10
term_keys C-c
term_wait_count '^Escape' 2 10

term_type "BYE"
term_keys Enter
rc=$(term_wait_exit)
[ "$rc" = 28 ] || term_fail "BYE ended with $rc"
