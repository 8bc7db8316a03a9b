#!/usr/bin/env bash
# TERM=dumb: no screen drawing and no colour, graphics modes included: the
# terminal gets the display bytes as a pipe would, and stays on its own
# screen.
. "$(dirname "$0")/terminal_lib.sh"
term_start "$1" 80 25  # checks that lumbasic shows anything at all
tmux -L "$TERM_SOCKET" kill-server 2>/dev/null
tmux -L "$TERM_SOCKET" -f /dev/null new-session -d -s "$TERM_SESSION" -x 80 -y 25 \
  "cd '$TERM_WORK' && TERM=dumb '$1'; echo \$? > '$TERM_WORK/rc'; sleep 30"
term_wait_for '^>'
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
