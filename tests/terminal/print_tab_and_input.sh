#!/usr/bin/env bash
# PRINT TAB(x,y) places text on the screen itself (COUNT is left alone, so a
# following TAB(n) counts from where COUNT was); Escape while INPUT waits for
# its reply stops the statement at once.
. "$(dirname "$0")/terminal_lib.sh"
term_start "$1"

term_type 'CLS:PRINT TAB(10,5)"X";TAB(3)"Y";:PRINT TAB(0,8);'
term_keys Enter
term_wait_for '^ {10}X {2}Y' 5
[ "$(term_screen | sed -n 6p)" = "          X  Y" ] || term_fail "TAB(10,5) did not put X on row 5, column 10"

term_type 'INPUT "Value" A: PRINT "never"'
term_keys Enter
term_wait_for '^Value$' 5
term_keys Escape
term_wait_for '^Escape$' 5
# Whatever the statement still printed is on the screen by the next prompt.
prompt_after_escape() { term_screen | grep -A1 '^Escape$' | tail -n +2 | grep -q '^>'; }
term_wait_until "a prompt after the Escape" prompt_after_escape
term_screen | grep -q '^never$' && term_fail "INPUT went on after Escape"

term_type "BYE"
term_keys Enter
rc=$(term_wait_exit)
[ "$rc" = 28 ] || term_fail "BYE ended with $rc"
