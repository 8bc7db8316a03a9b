#!/usr/bin/env bash
# The resident handler end to end: midires installs and goes into the
# background with its log sinks, SOUND and ENVELOPE reach it from lumbasic
# (or, while lumbasic cannot run them yet, from a small client speaking the
# same socket records), and the logs and the recording hold what the card
# was told. Then the takeover by a second midires, --stop and SIGTERM, and
# the settings it cannot follow.
set -u
lumbasic=$1
midires=$2

. "$(dirname "$0")/e2e_lib.sh"  # a socket of our own: a handler the user runs is left alone
foreground_pid=
cleanup() {
  "$midires" --stop >/dev/null 2>&1
  [ -n "$foreground_pid" ] && kill "$foreground_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
banner=$'MIDI/SOUND Resident Handler Ver 1.02\r\nKelvo card sound and MIDI service on INT 80h\r\n'

# --- no card: the message with its bell, exit code 0, nothing resident ------
out=$(KELVO=absent "$midires"; echo "rc=$?")
expect_eq "no card" "$out" "${banner}error : Kelvo card not found !"$'\a\r\nrc=0'
[ -e "$socket" ] && fail "no card: a socket was left behind"

# --- installation with log sinks -------------------------------------------
export KELVO_AY_LOG=$work/ay.log KELVO_MIDI=log:$work/midi.log KELVO_AUDIO=wav:$work/sound.wav
out=$(timeout 10 "$midires"; echo "rc=$?")
expect_eq "install" "$out" "${banner}Installed Ok"$'\r\nrc=0'
wait_for test -S "$socket" || fail "no socket at $socket"
expect_eq "socket directory mode" "$(stat -c %a "$XDG_RUNTIME_DIR/lumbasic")" 700

# SOUND and ENVELOPE: through lumbasic when it can run them, else through a
# client that sends the INT 80h records lumbasic would send.
send_calls() {  # lines of BASIC statements on stdin
  local program
  program=$(cat)
  if printf 'PRINT 6*7\n' | timeout 10 "$lumbasic" 2>/dev/null | grep -q 42; then
    printf '%s\n' "$program" | timeout 30 "$lumbasic" >"$work/lumbasic.out" 2>&1
    return
  fi
  command -v python3 >/dev/null || { echo "SKIP: neither lumbasic nor python3 can send calls"; exit 0; }
  printf '%s\n' "$program" | python3 -c '
import os, socket, struct, sys
def words(text):
    out = []
    for v in text.split(","):
        v = v.strip()
        n = int(v[1:], 16) if v.startswith("&") else int(v)
        out.append(n)
    return out
s = socket.socket(socket.AF_UNIX, socket.SOCK_SEQPACKET)
s.connect(sys.argv[1])
def call(ax, bx=0, cx=0, dx=0, data=b""):
    record = struct.pack("<IB3xHHHHH2x", 0x4B514C52, 2, ax & 0xFFFF, bx & 0xFFFF, cx & 0xFFFF, dx & 0xFFFF, len(data))
    s.send(record + data.ljust(256, b"\0"))
    s.recv(4096)
for line in sys.stdin:
    line = line.strip()
    if line.startswith("SOUND"):
        call(*words(line[5:]))
    elif line.startswith("ENVELOPE"):
        v = words(line[8:])
        call(0x6000 | (v[0] & 0xFF), 0x2E1, 0, 0, bytes(x & 0xFF for x in v[1:]))
' "$socket"
}

send_calls <<'EOF'
SOUND 1,-15,53,20
ENVELOPE 1,1,0,0,0,0,0,0,20,0,0,-10,120,0
SOUND 2,1,64,2
SOUND &2001,100,60,10
SOUND &301F,5,0,0
SOUND &5007,0,0,0
EOF
# Register writes: the note starts at a beat pass and ends 20 beats (100
# ticks) later; the envelope note on channel 2 climbs by 20 a tick.
first_note_over() {
  start=$(awk '$2 == "R00=E0" { print $1; exit }' "$work/ay.log")
  [ -n "$start" ] && grep -q "^$((start + 100)) R07=" "$work/ay.log"
}
wait_for first_note_over
if [ -z "$start" ]; then
  fail "no tone period 480 in the generator log"
else
  [ $((start % 5)) -eq 0 ] || fail "the note started at tick $start, not at a beat pass"
  expect_eq "note start" "$(awk -v t="$start" '$1 == t' "$work/ay.log" | head -4 | cut -d' ' -f2 | tr '\n' ' ')" \
    "R00=E0 R01=01 R08=0F R07=3E "
  grep -q "^$((start + 100)) R07=3F$" "$work/ay.log" || fail "voice 1 was not switched off 100 ticks after its start"
fi
grep -qE '^[0-9]+ R09=0[1-9A-F]$' "$work/ay.log" || fail "the envelope never raised voice 2's amplitude"

# MIDI: the program change at once, the note on at a beat, the note off ten beats later.
grep -qE '^[0-9]+ CF 05$' "$work/midi.log" || fail "no program change CF 05 in the MIDI log"
on=$(awk '$2 == "91" && $3 == "3C" && $4 == "64" { print $1; exit }' "$work/midi.log")
off=$(awk '$2 == "81" && $3 == "3C" && $4 == "00" { print $1; exit }' "$work/midi.log")
if [ -z "$on" ] || [ -z "$off" ]; then
  fail "note on 91 3C 64 / note off 81 3C 00 missing from the MIDI log"
else
  expect_eq "MIDI note length in ticks" "$((off - on))" 50
fi

# The recording begins with the first sound: half a second from 50 ms into
# the first note, its fundamental near 260 Hz (2 MHz / 16 / 480), counted by
# the sign changes.
if command -v sox >/dev/null; then
  crossings=$(sox "$work/sound.wav" -t s16 - trim 0.05 0.5 2>/dev/null | od -An -td2 -v -w2 |
    awk 'NR > 1 && (($1 >= 0) != (prev >= 0)) { n++ } { prev = $1 } END { print n + 0 }')
  hz=$crossings  # two a cycle, over half a second
  [ "$hz" -ge 250 ] && [ "$hz" -le 270 ] || fail "recorded fundamental about $hz Hz, expected near 260"
fi

# --- a second midires takes over; --stop; SIGTERM ------------------------------
unset KELVO_AY_LOG KELVO_MIDI
export KELVO_AUDIO=none
"$midires" --stop || fail "--stop of the background handler"
wait_for test ! -e "$socket" || fail "the socket outlived --stop"
# The handler idled for seconds after the notes: none of it is in the
# recording, which holds the notes' second or so and nothing more.
if command -v sox >/dev/null; then
  length=$(soxi -D "$work/sound.wav" 2>/dev/null)
  awk -v l="${length:-0}" 'BEGIN { exit !(l > 0.9 && l < 1.5) }' || fail "the card's recording lasts ${length:-?} s, expected the notes' 1 s"
fi
"$midires" --stop 2>/dev/null && fail "--stop with nothing running succeeded"

"$midires" --foreground >/dev/null &
foreground_pid=$!
wait_for test -S "$socket" || fail "foreground handler did not listen"
"$midires" >/dev/null || fail "second installation"
wait_for bash -c "! kill -0 $foreground_pid 2>/dev/null" || fail "the first handler went on after the takeover"
wait "$foreground_pid"
foreground_pid=
test -S "$socket" || fail "the second handler has no socket"
"$midires" --stop || fail "--stop of the second handler"

"$midires" --foreground >/dev/null &
foreground_pid=$!
wait_for test -S "$socket" || fail "foreground handler did not listen"
kill -TERM "$foreground_pid"
wait "$foreground_pid"
expect_eq "exit code after SIGTERM" "$?" 0
foreground_pid=
[ -e "$socket" ] && fail "the socket outlived SIGTERM"

# --- settings it cannot follow: told on standard error, installed all the same
unset KELVO_AUDIO
out=$(KELVO_MIDI=midi-out KELVO_AUDIO=wav: timeout 10 "$midires" 2>&1 >/dev/null; echo "rc=$?")
expect_eq "unknown settings" "$out" "midires: KELVO_MIDI: unknown value 'midi-out' (expected alsa:NAME, smf:FILE, log:FILE or none)
midires: KELVO_AUDIO: 'wav:' names no file
rc=0"
wait_for test -S "$socket" || fail "no handler after unknown settings"
"$midires" --stop || fail "--stop of the handler with unknown settings"
wait_for test ! -e "$socket" || fail "the socket outlived --stop"
# A sequencer port to connect to, with no sequencer at all (or none that matches).
out=$(KELVO_MIDI=alsa:NoSuchSynth7f3a KELVO_AUDIO=none timeout 10 "$midires" 2>&1 >/dev/null; echo "rc=$?")
if [ -e /dev/snd/seq ]; then
  expected="midires: KELVO_MIDI: no sequencer port's name contains 'NoSuchSynth7f3a'"
else
  expected="midires: KELVO_MIDI: no ALSA sequencer to connect to 'NoSuchSynth7f3a'"
fi
expect_eq "alsa:NAME that cannot connect" "$out" "$expected"$'\nrc=0'
"$midires" --stop || fail "--stop of the handler with an unmatched port"
wait_for test ! -e "$socket" || fail "the socket outlived --stop"
# Files it cannot write: told, and it does not go resident.
out=$(KELVO_MIDI=smf:/no/such/dir/x.mid KELVO_AUDIO=none timeout 10 "$midires" 2>&1 >/dev/null; echo "rc=$?")
expect_eq "unwritable smf:" "$out" $'midires: KELVO_MIDI: /no/such/dir/x.mid: No such file or directory\nrc=1'
[ -e "$socket" ] && fail "a handler went resident with an unwritable file"
out=$(KELVO_MIDI=none KELVO_AUDIO=none timeout 10 "$midires" 2>&1 >/dev/null; echo "rc=$?")
expect_eq "none for both outputs" "$out" "rc=0"
"$midires" --stop || fail "--stop of the handler without outputs"
wait_for test ! -e "$socket" || fail "the socket outlived --stop"

# An idle handler's recording stays a bare header, however long it idles.
KELVO_MIDI=none KELVO_AUDIO=wav:$work/idle.wav "$midires" >/dev/null || fail "install with an idle recording"
wait_for test -S "$socket" || fail "no handler for the idle recording"
sleep 2
"$midires" --stop || fail "--stop of the idle handler"
expect_eq "idle recording size" "$(stat -c %s "$work/idle.wav")" 80

out=$("$midires" --bogus 2>&1; echo "rc=$?")
[[ "$out" == *"unrecognized option '--bogus'"*"rc=2" ]] || fail "unknown argument: $out"
expect_eq "--version" "$("$midires" --version)" "midires 1.02"

finish "resident handler end to end"
