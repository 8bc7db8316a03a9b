#!/usr/bin/env bash
# A resident handler that stops answering never hangs lumbasic. Stopped
# (SIGSTOP), it is given up once the deadline has passed, with one line on
# standard error, and SOUND goes on as without a handler; killed, it is
# given up at once; and Escape (here SIGINT, Ctrl-Break) frees any wait on
# the handler at once, whether the handler holds the call or is stopped.
set -u
lumbasic=$1
midires=$2

. "$(dirname "$0")/e2e_lib.sh"  # a handler of our own; the user's is left alone
export KELVO_AUDIO=none KELVO_MIDI=none
handler=
basic=
cleanup() {
  [ -n "$basic" ] && kill -KILL "$basic" 2>/dev/null
  [ -n "$handler" ] && kill -CONT "$handler" 2>/dev/null
  "$midires" --stop >/dev/null 2>&1
  [ -n "$handler" ] && kill -KILL "$handler" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.2f", b - a }'; }
below() { awk -v v="$1" -v l="$2" 'BEGIN { exit !(v < l) }'; }
install() {
  "$midires" >/dev/null || fail "midires did not install"
  wait_for test -S "$socket" || fail "no socket"
  handler=$(pgrep -n -f "^$midires" || true)
  [ -n "$handler" ] || fail "the resident midires is not found"
}
has() { tr -d '\r' <"$work/out.txt" | grep -qF -- "$1"; }
# lumbasic reading from a pipe held open: lines go in one by one. What the
# program prints is split in its line ("conn";"ected"), so that the echo of
# the line is never taken for it.
start_basic() {
  rm -f "$work/keys"
  mkfifo "$work/keys"
  "$lumbasic" <"$work/keys" >"$work/out.txt" 2>"$work/err.txt" &
  basic=$!
  exec 3>"$work/keys"
}
type_line() { printf '%s\n' "$1" >&3; }
end_basic() {
  type_line BYE
  exec 3>&-
  wait "$basic"
  basic=
}
deadline=3  # the link's answer deadline, in seconds

# --- stopped: the call is given up at the deadline, the next one at once ----
install
start_basic
type_line 'SOUND 1,-15,53,2:PRINT "conn";"ected"'
wait_for has "connected" || fail "SOUND with a running handler"
kill -STOP "$handler"
start=$(now)
type_line 'SOUND 1,-15,53,2:PRINT "fi";"rst"'
wait_for has "first" || fail "SOUND with a stopped handler never returned"
took=$(elapsed "$start")
below "$took" $((deadline + 4)) || fail "SOUND with a stopped handler took $took s"
below $((deadline - 1)) "$took" || fail "SOUND with a stopped handler gave up after only $took s"
start=$(now)
type_line 'SOUND 1,-15,53,2:ENVELOPE 1,1,0,0,0,0,0,0,20,0,0,-10,120,0:PRINT "sec";"ond"'
wait_for has "second" || fail "the second SOUND never returned"
took=$(elapsed "$start")
below "$took" 1.5 || fail "SOUND after the handler was given up took $took s"
end_basic
expected="lumbasic: the resident sound handler does not answer; SOUND and ENVELOPE go on without it"
[ "$(cat "$work/err.txt")" == "$expected" ] || fail "standard error: [$(cat "$work/err.txt")]"

# --- Escape frees a wait on a stopped handler -----------------------------------
kill -CONT "$handler"
start_basic
type_line 'SOUND 1,-15,53,2:PRINT "conn";"ected"'
wait_for has "connected" || fail "SOUND with the continued handler"
kill -STOP "$handler"
type_line 'PRINT "wai";"ting":SOUND &5007,0,0,0:PRINT "not ";"here"'
wait_for has "waiting" || fail "no beat wait begun"
start=$(now)
kill -INT "$basic"
wait_for has "Escape" || fail "Escape did not free the wait on a stopped handler"
took=$(elapsed "$start")
below "$took" 2 || fail "Escape took $took s to free the wait on a stopped handler"
end_basic
has "not here" && fail "the statement after the interrupted wait ran"
kill -CONT "$handler"

# --- Escape frees a call the handler holds (a full queue of long notes) ------
start_basic
type_line '10 FOR I%=1 TO 10:SOUND 2,-15,53,255:NEXT'
type_line '20 PRINT "fu";"ll":SOUND 2,-15,53,255:PRINT "not ";"here"'
type_line 'RUN'
wait_for has "full" || fail "the queue was not filled"
start=$(now)
kill -INT "$basic"
wait_for has "Escape at line 20" || fail "Escape did not free the held call"
took=$(elapsed "$start")
below "$took" 2 || fail "Escape took $took s to free the held call"
end_basic
has "not here" && fail "the held call went on after Escape"
[ -s "$work/err.txt" ] && fail "standard error after a held call: $(cat "$work/err.txt")"

# --- killed: given up at once ----------------------------------------------------
start_basic
type_line 'SOUND 1,-15,53,2:PRINT "conn";"ected"'
wait_for has "connected" || fail "SOUND before the kill"
kill -KILL "$handler"
wait_for bash -c "! kill -0 $handler 2>/dev/null"
handler=
start=$(now)
type_line 'SOUND 1,-15,53,2:SOUND 1,-15,53,2:PRINT "after t";"he kill"'
wait_for has "after the kill" || fail "SOUND with a killed handler never returned"
took=$(elapsed "$start")
below "$took" 1.5 || fail "SOUND with a killed handler took $took s"
end_basic
# A lumbasic started after the kill finds the socket left behind and nothing on it.
start=$(now)
out=$(printf 'SOUND 1,-15,53,2\nPRINT "fr";"esh"\n' | timeout 30 "$lumbasic" 2>&1)
[[ "$out" == *fresh* ]] || fail "a fresh lumbasic after the kill: $out"
took=$(elapsed "$start")
below "$took" 1.5 || fail "a fresh lumbasic after the kill took $took s"

finish "stuck handler"
