#!/usr/bin/env bash
# MOUSE on a terminal: the driver turns the terminal's mouse reports on once
# a program uses it, reads a click sent as an SGR report at the driver's
# coordinates (text and MODE 4), and every way out (BYE, SIGTERM) turns the
# reports off.
. "$(dirname "$0")/terminal_lib.sh"
term_start "$1" 80 25

mouse_flags() { tmux -L "$TERM_SOCKET" display-message -t "$TERM_SESSION" -p '#{mouse_any_flag}#{mouse_sgr_flag}'; }
click() {  # COLUMN ROW (from 1): left down, then up
  local down up
  down=$(printf '\033[<0;%d;%dM' "$1" "$2")
  up=$(printf '\033[<0;%d;%dm' "$1" "$2")
  term_type "$down"
  term_type "$up"
}
[ "$(mouse_flags)" = 00 ] || term_fail "mouse reports are on before any program used the mouse"

term_type 'REPEAT MOUSE X,Y,B:UNTIL B:PRINT "AT ";X;",";Y;",";B'
term_keys Enter
reports_on() { [ "$(mouse_flags)" = 11 ]; }
term_wait_until "mouse reports turned on (flags $(mouse_flags))" reports_on
click 41 13  # the cell at column 40, row 12 of the text screen
term_wait_for '^AT 320,96,1'

# In MODE 4 the picture is 66 cells wide from column 7: cell 40 is its 34th.
term_type 'MODE 4:REPEAT MOUSE X,Y,B:UNTIL B:MODE 3:PRINT "AT ";X;",";Y;",";B'
term_keys Enter
# The picture is there once the screen is blank and the cursor hidden.
picture_shown() {
  [ -z "$(term_screen | tr -d ' \n')" ] &&
    [ "$(tmux -L "$TERM_SOCKET" display-message -t "$TERM_SESSION" -p '#{cursor_flag}')" = 0 ]
}
term_wait_until "the MODE 4 picture" picture_shown
click 41 13
term_wait_for '^AT 324,100,1'

term_type 'BYE'
term_keys Enter
rc=$(term_wait_exit)
[ "$rc" = 28 ] || term_fail "BYE ended with $rc"
[ "$(mouse_flags)" = 00 ] || term_fail "mouse reports still on after BYE"

# SIGTERM while a program reads the mouse: the reports go off with the rest
# of the terminal's restoring. A server of its own (one still going away
# could take the socket's name with it); lumbasic's pid from the sh it
# replaces.
tmux -L "$TERM_SOCKET" kill-server 2>/dev/null
TERM_SOCKET=$TERM_SOCKET-term
rm -f "$TERM_WORK/rc" "$TERM_WORK/pid"
tmux -L "$TERM_SOCKET" -f /dev/null new-session -d -s "$TERM_SESSION" -x 80 -y 25 \
  "cd '$TERM_WORK' && TERM=xterm-256color sh -c 'echo \$\$ >pid; exec \"\$0\"' '$1'; echo \$? > rc; sleep 30"
term_wait_for '^>' 10
term_type 'MODE 4:REPEAT MOUSE X,Y,B:UNTIL 0'
term_keys Enter
term_wait_until "mouse reports on again (flags $(mouse_flags))" reports_on
kill -s TERM "$(cat "$TERM_WORK/pid")"
rc=$(term_wait_exit 10)
[ "$rc" = 143 ] || term_fail "SIGTERM ended lumbasic with $rc"
[ "$(mouse_flags)" = 00 ] || term_fail "mouse reports still on after SIGTERM"
