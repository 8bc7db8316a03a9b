#!/usr/bin/env bash
# A signal that ends lumbasic (SIGQUIT, SIGUSR1; SIGTERM and the rest go the
# same way) gives the terminal back as it was: the same stty settings, the
# user's own screen instead of the interpreter's, and the files it had open
# written out. The process ends as the signal ends a program.
. "$(dirname "$0")/terminal_lib.sh"
lumbasic=$1

# The pane's shell notes the terminal's settings before and after, and
# lumbasic's pid (the sh that writes it becomes lumbasic).
cat >"$TERM_WORK/run.sh" <<END
cd '$TERM_WORK' || exit 1
stty -g >before
echo USER-SCREEN
TERM=xterm-256color sh -c 'echo \$\$ >pid; exec "\$0"' '$lumbasic'
echo \$? >rc
stty -g >after
sleep 30
END

base_socket=$TERM_SOCKET
for signal in QUIT USR1; do
  rm -f "$TERM_WORK"/{before,after,rc,pid,SIG.LUM}
  # A server of its own each time: one that is still going away could take
  # the socket's name with it.
  tmux -L "$TERM_SOCKET" kill-server 2>/dev/null
  TERM_SOCKET=$base_socket-$signal
  tmux -L "$TERM_SOCKET" -f /dev/null new-session -d -s "$TERM_SESSION" -x 80 -y 25 "sh '$TERM_WORK/run.sh'"
  term_wait_for '^>' 10
  term_type 'X=OPENOUT "SIG":BPUT#X,65:PRINT "RE";"ADY"'
  term_keys Enter
  term_wait_for '^READY' 10
  kill -s "$signal" "$(cat "$TERM_WORK/pid")"
  rc=$(term_wait_exit 10)
  [ "$rc" = $((128 + $(kill -l "$signal"))) ] || term_fail "SIG$signal: exit code $rc"
  user_screen() { term_screen | grep -q '^USER-SCREEN'; }
  term_wait_until "SIG$signal: the user's screen back" user_screen
  term_screen | grep -q 'READY' && term_fail "SIG$signal: the interpreter's screen is still shown"
  term_wait_until "SIG$signal: stty noted" test -s "$TERM_WORK/after"
  cmp -s "$TERM_WORK/before" "$TERM_WORK/after" ||
    term_fail "SIG$signal: stty -g was $(cat "$TERM_WORK/before"), now $(cat "$TERM_WORK/after")"
  [ "$(cat "$TERM_WORK/SIG.LUM" 2>/dev/null)" = A ] || term_fail "SIG$signal: the open file was not written out"
done
