#!/usr/bin/env bash
# A listing run as a script on the terminal: it is drawn on the alternate
# screen while it runs (INPUT is typed there), and once it ends what it
# printed stays in view on the main screen, with the stderr line of its
# error after it.
. "$(dirname "$0")/terminal_lib.sh"
lumbasic=$1
printf '10 PRINT "HALVES"\n20 INPUT "NUMBER",N\n30 PRINT N/2\n40 PRINT 1/0\n' >"$TERM_WORK/halves.bas"
term_run "'$lumbasic' halves.bas"
term_wait_for '^NUMBER\?' 10
[ "$(term_alternate)" = 1 ] || term_fail "the script is not on the alternate screen"
term_type "9"
term_keys Enter
rc=$(term_wait_exit 10)
[ "$rc" = 1 ] || term_fail "the script's error ended it with $rc"
[ "$(term_alternate)" = 0 ] || term_fail "the alternate screen is still on"
expected="HALVES
NUMBER? 9
       4.5

Division by zero at line 40
lumbasic: halves.bas: Division by zero at line 40 (error 18)"
got=$(term_screen | sed -n 1,6p)
[ "$got" = "$expected" ] || term_fail "the main screen holds:
$got"
