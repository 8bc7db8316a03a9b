#!/usr/bin/env bash
# SHELL hands the terminal to the command processor named by COMSPEC and
# takes it back when the child ends: the interpreter's screen is drawn again
# and its prompt reads keys as before.
. "$(dirname "$0")/terminal_lib.sh"
export COMSPEC=/bin/sh ENV=
term_start "$1"

term_type 'PRINT "BEFORE"'
term_keys Enter
term_wait_for '^BEFORE' 5
term_type "SHELL"
term_keys Enter
term_wait_for '^[#$] ?$' 10  # the shell's own prompt on a screen of its own
term_type "echo CHILD-RAN; exit"
term_keys Enter
# The screen is drawn again in one piece, but a capture may come halfway.
redrawn() { term_screen | grep -q '^BEFORE' && ! term_screen | grep -q 'CHILD-RAN'; }
term_wait_until "the interpreter's screen drawn again without the child's output" redrawn
term_type 'PRINT "AFTER"'
term_keys Enter
term_wait_for '^AFTER' 5

term_type "BYE"
term_keys Enter
rc=$(term_wait_exit)
[ "$rc" = 28 ] || term_fail "BYE ended with $rc"
