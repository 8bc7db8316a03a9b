#!/usr/bin/env bash
# A signal that ends lumbasic (SIGQUIT, SIGUSR1; SIGTERM and the rest go the
# same way) gives the terminal back as it was: the same stty settings, the
# user's own screen instead of the interpreter's, the lines held for the user
# while the screen was shown, and the files it had open written out. A crash
# signal (SIGSEGV) gives back the terminal and the held lines, from the
# signal handler itself. The process ends as the signal ends a program.
. "$(dirname "$0")/terminal_lib.sh"
lumbasic=$1

# The pane's shell notes the terminal's settings before and after, and
# lumbasic's pid (the sh that writes it becomes lumbasic).
cat >"$TERM_WORK/run.sh" <<END
cd '$TERM_WORK' || exit 1
stty -g >before
echo USER-SCREEN
TERM=xterm-256color LUMBASIC_AUDIO=wav:/dev/full sh -c 'echo \$\$ >pid; exec "\$0"' '$lumbasic'
echo \$? >rc
stty -g >after
sleep 30
END

base_socket=$TERM_SOCKET
# The recording's first write is refused as BEEP begins: a line held for the
# user by the time READY shows.
notice='^lumbasic: /dev/full: No space left on device; the recording ends there'
for signal in QUIT USR1 SEGV; do
  rm -f "$TERM_WORK"/{before,after,rc,pid,SIG.LUM}
  # A server of its own each time: one that is still going away could take
  # the socket's name with it.
  tmux -L "$TERM_SOCKET" kill-server 2>/dev/null
  TERM_SOCKET=$base_socket-$signal
  tmux -L "$TERM_SOCKET" -f /dev/null new-session -d -s "$TERM_SESSION" -x 80 -y 25 "sh '$TERM_WORK/run.sh'"
  term_wait_for '^>' 10
  term_type 'X=OPENOUT "SIG":BPUT#X,65:BEEP:PRINT "RE";"ADY"'
  term_keys Enter
  term_wait_for '^READY' 10
  kill -s "$signal" "$(cat "$TERM_WORK/pid")"
  rc=$(term_wait_exit 10)
  [ "$rc" = $((128 + $(kill -l "$signal"))) ] || term_fail "SIG$signal: exit code $rc"
  user_screen() { term_screen | grep -q '^USER-SCREEN'; }
  term_wait_until "SIG$signal: the user's screen back" user_screen
  term_screen | grep -q 'READY' && term_fail "SIG$signal: the interpreter's screen is still shown"
  term_screen | grep -q "$notice" || term_fail "SIG$signal: the held notice was lost"
  term_wait_until "SIG$signal: stty noted" test -s "$TERM_WORK/after"
  cmp -s "$TERM_WORK/before" "$TERM_WORK/after" ||
    term_fail "SIG$signal: stty -g was $(cat "$TERM_WORK/before"), now $(cat "$TERM_WORK/after")"
  [ "$signal" = SEGV ] && continue  # a process at fault writes nothing more
  [ "$(cat "$TERM_WORK/SIG.LUM" 2>/dev/null)" = A ] || term_fail "SIG$signal: the open file was not written out"
done
