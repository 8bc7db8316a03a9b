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
term_settle
term_screen | tail -n +1 | grep -qE '^> *$' || term_fail "no fresh prompt after Escape"

term_type "MORE"
# Ctrl-C is Ctrl-Break: it acts at once, ahead of keys still waiting to be
# read, so the line must have taken MORE before it is pressed.
term_wait_for '^>MORE' 10
term_keys C-c
term_wait_count '^Escape' 2 10

term_type "BYE"
term_keys Enter
rc=$(term_wait_exit)
[ "$rc" = 28 ] || term_fail "BYE ended with $rc"
