#!/usr/bin/env bash
# TERM=dumb: no screen drawing and no colour, graphics modes included: the
# terminal gets the display bytes as a pipe would, and stays on its own
# screen.
. "$(dirname "$0")/terminal_lib.sh"
term_run "TERM=dumb '$1'" 80 25
term_wait_for '^>' 10
term_type 'PRINT "PLAIN";2+3'
term_keys Enter
term_wait_for '^PLAIN *5$'
[ "$(tmux -L "$TERM_SOCKET" display-message -t "$TERM_SESSION" -p '#{alternate_on}')" = 0 ] ||
  term_fail "the alternate screen was taken on a dumb terminal"
term_screen_colours | grep -q $'\e\[[0-9;]*[34][0-9]' && term_fail "colours on a dumb terminal"
term_type 'BYE'
term_keys Enter
rc=$(term_wait_exit)
[ "$rc" = 28 ] || term_fail "BYE ended with $rc"
