#!/usr/bin/env bash
# Escape, and Ctrl-C (Ctrl-Break), stop machine code that never returns
# (JMP $, poked into the code segment's free area): "Escape" is reported,
# the prompt takes lines again and RUN runs a program.
. "$(dirname "$0")/terminal_lib.sh"
term_start "$1"

term_type 'S%=SEG+&1000:POKE S%,&4000,&EB:POKE S%,&4001,&FE'
term_keys Enter
# The line says it runs before it enters the routine, which it never leaves.
term_type 'PRINT "LOOPING":CALL &4000'
term_keys Enter
term_wait_for '^LOOPING' 10
term_keys Escape
term_wait_count '^Escape$' 1
term_type 'PRINT "AGAIN":CALL &4000'
term_keys Enter
term_wait_for '^AGAIN' 10
term_keys C-c
term_wait_count '^Escape$' 2
term_type '10 PRINT "RAN ";ERR'
term_keys Enter
term_type "RUN"
term_keys Enter
term_wait_for '^RAN +17' 5

term_type "BYE"
term_keys Enter
rc=$(term_wait_exit)
[ "$rc" = 28 ] || term_fail "BYE ended with $rc"
