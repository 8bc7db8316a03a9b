#!/usr/bin/env bash
# What the resident handler holds on to and how many it serves: it keeps no
# descriptor the shell handed down (a pipe's reader sees its end), 500 idle
# callers leave room for one more lumbasic's SOUND, and a caller it cannot
# take is told so once on standard error instead of going silent.
set -u
lumbasic=$1
midires=$2

work=$(mktemp -d)
export XDG_RUNTIME_DIR=$work/run   # a socket of our own: a handler the user runs is left alone
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
socket=$XDG_RUNTIME_DIR/lumbasic/midires.sock
idle_pid=
cleanup() {
  [ -n "$idle_pid" ] && kill "$idle_pid" 2>/dev/null
  "$midires" --stop >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT
export KELVO_AUDIO=none KELVO_MIDI=none

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
wait_for() {  # condition... (up to 15 s: a loaded machine is slow)
  for _ in $(seq 150); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# --- an inherited descriptor: the reader of the pipe on fd 9 sees its end -----
timeout 20 bash -c "'$midires' 9>&1 >/dev/null | cat >/dev/null"
rc=$?
[ "$rc" -eq 0 ] || fail "'midires 9>&1 | cat' did not end (status $rc)"
wait_for test -S "$socket" || fail "no socket after the installation"

# Callers that connect and then say nothing, held open until killed. It
# prints how many the handler took before it is ready.
hold_idle_callers() {  # count
  # (The count of the callers before is gone first: the background job may
  # come to write the file only after the wait below has looked at it.)
  rm -f "$work/held"
  /usr/bin/python3 -c '
import socket, struct, sys, time
held = []
for _ in range(int(sys.argv[2])):
    s = socket.socket(socket.AF_UNIX, socket.SOCK_SEQPACKET)
    s.connect(sys.argv[1])
    held.append(s)
# Each is greeted (or turned away) before lumbasic comes.
hello = struct.pack("<IB3xHHHHH2x", 0x4B514C52, 1, 0, 0, 0, 0, 0) + bytes(256)
refused = 0
for s in held:
    try:
        s.send(hello)
    except OSError:
        pass  # turned away already: its reply is waiting
    reply = s.recv(4096)
    refused += len(reply) >= 6 and reply[5] == 4  # turned away
print(len(held) - refused, flush=True)
time.sleep(600)
' "$socket" "$1" >"$work/held" &
  idle_pid=$!
  wait_for test -s "$work/held" || fail "the idle callers never connected"
}

# The SOUND statement reaches the card: the generator log has a tone period.
sound_reaches_card() {
  printf 'SOUND 1,-15,53,20\n' | timeout 20 "$lumbasic" >/dev/null 2>"$work/lumbasic.err"
  wait_for grep -q 'R00=E0' "$work/ay.log"
}

"$midires" --stop >/dev/null
wait_for test ! -e "$socket" || fail "the socket outlived --stop"
KELVO_AY_LOG=$work/ay.log timeout 10 "$midires" >/dev/null || fail "installation with a generator log"
wait_for test -S "$socket" || fail "no socket"
hold_idle_callers 500
[ "$(cat "$work/held")" = 500 ] || fail "the handler took $(cat "$work/held") of 500 idle callers"
sound_reaches_card || fail "SOUND did nothing with 500 idle callers connected"
[ -s "$work/lumbasic.err" ] && fail "lumbasic said: $(cat "$work/lumbasic.err")"
kill "$idle_pid"
wait "$idle_pid" 2>/dev/null
idle_pid=

# --- a handler with few descriptors: the caller past its limit is told once --
"$midires" --stop >/dev/null
wait_for test ! -e "$socket" || fail "the socket outlived --stop"
rm -f "$work/ay.log"
(ulimit -n 100 && KELVO_AY_LOG=$work/ay.log timeout 10 "$midires" >/dev/null) || fail "installation with 100 descriptors"
wait_for test -S "$socket" || fail "no socket"
hold_idle_callers 100
taken=$(cat "$work/held")
[ "$taken" -lt 100 ] || fail "a handler with 100 descriptors took all of 100 callers"
printf 'SOUND 1,-15,53,20\nSOUND 2,-15,53,20\n' | timeout 20 "$lumbasic" >/dev/null 2>"$work/lumbasic.err"
[ "$(grep -c 'serves as many callers as it can' "$work/lumbasic.err")" = 1 ] ||
  fail "the refused lumbasic said: [$(cat "$work/lumbasic.err")]"

[ "$failures" -eq 0 ] && echo "resident handler limits: all checks passed"
exit $((failures > 0))
