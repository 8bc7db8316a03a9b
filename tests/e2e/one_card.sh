#!/usr/bin/env bash
# One Kelvo card on one bus, as on the PC: a BASIC program finds the card
# with midires's own card test, writes generator registers and MIDI bytes
# with PUT, and the resident handler, which drives the same card, makes them
# heard: they are in its register log, its MIDI log and its recording, at
# the pitch of the generator's formula (2 MHz / 16 / period). With
# KELVO=absent neither program finds the card.
set -u
lumbasic=$1
midires=$2

. "$(dirname "$0")/e2e_lib.sh"  # a card and a handler of our own
cleanup() {
  "$midires" --stop >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT
basic() {  # the program on stdin; its output without the banner, prompts and echo
  timeout 60 "$lumbasic" 2>&1 | tr -d '\r' | grep -v '^>' | tail -n +3
}
# The card test of midires, then voice A at period 300 (416.7 Hz) at full
# level for a second (100 ticks at the handler's rate), then note on 90 3C 64.
program='10 PUT &287,&82:PUT &288,3:PUT &288,&16:PRINT "card ";GET(&288)
20 PROCREG(0,&2C):PROCREG(1,1):PROCREG(8,15):PROCREG(7,&3E)
30 T=TIME:REPEAT UNTIL TIME-T>=100
40 PROCREG(7,&3F)
50 PROCMIDI(&90):PROCMIDI(60):PROCMIDI(100)
60 END
100 DEF PROCREG(R%,V%)
110 PUT &284,R%:X%=GET(&286):PUT &286,X% OR &C0:PUT &286,(X% OR &C0) AND &3F
120 PUT &284,V%:X%=GET(&286):PUT &286,X% OR &80:PUT &286,(X% OR &80) AND &7F
130 ENDPROC
200 DEF PROCMIDI(B%)
210 REPEAT UNTIL GET(&288) AND 2
220 PUT &289,B%
230 ENDPROC
RUN'

KELVO_AY_LOG=$work/ay.log KELVO_MIDI=log:$work/midi.log KELVO_AUDIO=wav:$work/card.wav "$midires" >/dev/null ||
  fail "midires did not install"
expect_eq "the card test through PUT and GET(" "$(printf '%s\n' "$program" | basic)" "card 2"
"$midires" --stop >/dev/null || fail "midires --stop"

# The handler heard every write on the one card.
expect_eq "register writes in the handler's log" "$(cut -d' ' -f2 "$work/ay.log" | tr '\n' ' ')" \
  "R00=2C R01=01 R08=0F R07=3E R07=3F "
first=$(awk 'NR == 1 { print $1 }' "$work/ay.log")
last=$(awk 'END { print $1 }' "$work/ay.log")
[ $((last - first)) -ge 95 ] && [ $((last - first)) -le 110 ] || fail "the tone lasted $((last - first)) ticks, expected 100"
grep -qE '^[0-9]+ 90 3C 64$' "$work/midi.log" || fail "no note on 90 3C 64 in the handler's MIDI log: $(cat "$work/midi.log")"
if command -v sox >/dev/null; then
  length=$(soxi -D "$work/card.wav" 2>/dev/null)
  awk -v l="${length:-0}" 'BEGIN { exit !(l > 0.9 && l < 1.2) }' || fail "the recording lasts ${length:-?} s, expected 1"
  crossings=$(sox "$work/card.wav" -t s16 - trim 0.1 0.5 2>/dev/null | od -An -td2 -v -w2 |
    awk 'NR > 1 && (($1 >= 0) != (prev >= 0)) { n++ } { prev = $1 } END { print n + 0 }')
  [ "$crossings" -ge 405 ] && [ "$crossings" -le 428 ] || fail "recorded pitch about $crossings Hz, expected 416.7"
fi

# No card: neither program finds it.
expect_eq "lumbasic without the card" "$(printf '%s\n' 'PUT &288,3:PRINT GET(&288)' | KELVO=absent basic)" "       255"
out=$(KELVO=absent "$midires" 2>&1)
[[ "$out" == *"Kelvo card not found"* ]] || fail "midires without the card: $out"
[ -e "$socket" ] && fail "midires went resident without the card"

finish "one card"
