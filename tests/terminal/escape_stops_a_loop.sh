#!/usr/bin/env bash
# Escape pressed while a program loops without any input stops it at the
# next statement, with the line it was running; ERR is 17 afterwards.
. "$(dirname "$0")/terminal_lib.sh"
term_start "$1"

# Line 5 tells when the program is under way; the Escape comes after that,
# in line 10's loop, however long a loaded machine takes to start it.
term_type '5 REPEAT:I%=I%+1:UNTIL I%=1000:PRINT "LOOPING"'
term_keys Enter
term_type "10 REPEAT:I%=I%+1:UNTIL FALSE"
term_keys Enter
term_type "RUN"
term_keys Enter
term_wait_for '^LOOPING' 10
term_keys Escape
term_wait_for '^Escape at line 10' 5
term_type "PRINT ERR;I%>0"
term_keys Enter
term_wait_for '^ +17-1' 5

term_type "BYE"
term_keys Enter
rc=$(term_wait_exit)
[ "$rc" = 28 ] || term_fail "BYE ended with $rc"
