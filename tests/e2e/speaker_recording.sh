#!/usr/bin/env bash
# The speaker recorded through LUMBASIC_AUDIO on the host's own clock: PLAY's
# notes at their pitch and length (PLAY 440 gives about 394 Hz; 18 ticks are
# about a second) with the rest between them kept whole, and BEEP's tone (the
# BIOS beep, about 896 Hz for half a second). sox reads every recording.
# Values of LUMBASIC_AUDIO that cannot work are told, not ignored.
set -u
lumbasic=$(realpath "$1")

. "$(dirname "$0")/e2e_lib.sh"  # no resident handler of the user's is found
trap 'rm -rf "$work"' EXIT

# A value it does not know is told on standard error; the program runs on, silent.
out=$(printf 'PRINT 6*7\n' | (cd "$work" && LUMBASIC_AUDIO=speakers timeout 30 "$lumbasic" 2>&1 >/dev/null; echo "rc=$?"))
expected="lumbasic: LUMBASIC_AUDIO: unknown value 'speakers' (expected wav:FILE or none)
rc=28"
[ "$out" == "$expected" ] || { echo "FAIL: unknown LUMBASIC_AUDIO: got [$out]"; exit 1; }
# So is a recording that cannot be written.
out=$(printf 'PRINT 6*7\n' | (cd "$work" && LUMBASIC_AUDIO=wav:/no/such/dir/x.wav timeout 30 "$lumbasic" 2>&1 >/dev/null; echo "rc=$?"))
expected="lumbasic: LUMBASIC_AUDIO: /no/such/dir/x.wav: No such file or directory
rc=28"
[ "$out" == "$expected" ] || { echo "FAIL: unwritable LUMBASIC_AUDIO: got [$out]"; exit 1; }

command -v sox >/dev/null || { echo "SKIP: sox is needed to read the recordings"; exit 77; }
record() {  # file, BASIC lines...
  local file=$1
  shift
  printf '%s\n' "$@" | (cd "$work" && LUMBASIC_AUDIO=wav:$file timeout 60 "$lumbasic" >/dev/null 2>&1)
  [ "$(soxi -t "$work/$file" 2>/dev/null)" == wav ] || fail "$file is not a WAV file sox reads"
  [ "$(soxi -r "$work/$file" 2>/dev/null)" == 44100 ] && [ "$(soxi -c "$work/$file" 2>/dev/null)" == 1 ] &&
    [ "$(soxi -b "$work/$file" 2>/dev/null)" == 16 ] || fail "$file is not 44.1 kHz 16-bit mono"
}
# The length of the sounding (non-zero) stretches and their rising edges a second.
tone() {  # file [start end] in seconds
  sox "$work/$1" -t s16 - ${2:+trim "$2" =$3} 2>/dev/null | od -An -td2 -v -w2 |
    awk '$1 != 0 { n++; if (prev < 0 && $1 > 0) up++; prev = $1 }
         END { if (n) printf "%.3f %.1f\n", n / 44100, up * 44100 / n; else print "0 0" }'
}
near() {  # what, value, expected, tolerance
  awk -v v="$2" -v e="$3" -v t="$4" 'BEGIN { exit !(v >= e - t && v <= e + t) }' || fail "$1: $2, expected $3 +- $4"
}

# One note: its pitch and length.
record play.wav 'PLAY 440,18:PLAY 20,1'
read -r seconds hz < <(tone play.wav)
near "PLAY 440,18 length" "$seconds" 0.988 0.06
near "PLAY 440,18 pitch" "$hz" 394.4 3
near "recording length" "$(soxi -D "$work/play.wav")" 0.988 0.06

# Note, a three-second rest (55 ticks of the BIOS's 18.2 a second), note:
# the file runs from the first sound to the last with the rest kept whole.
record rest.wav 'PLAY 440,18:PLAY 20,1:T=TIME:REPEAT UNTIL TIME-T>=55:PLAY 880,18:PLAY 20,1'
note=$(awk 'BEGIN { print 18 * 65536 / 1193182 }')
total=$(soxi -D "$work/rest.wav")
near "note, rest, note" "$total" "$(awk -v n="$note" 'BEGIN { print 2 * n + 55 * 65536 / 1193182 }')" 0.12
read -r first _ < <(tone rest.wav 0 1.5)
read -r gap _ < <(tone rest.wav 1.2 3.8)
near "first note" "$first" "$note" 0.06
near "the rest is silent" "$gap" 0 0.001
read -r _ hz < <(tone rest.wav 4 "$total")
near "second note's pitch" "$hz" 788.8 6

# BEEP is the speaker's sound too: held here for a second so that it is whole.
record beep.wav 'BEEP:T=TIME:REPEAT UNTIL TIME-T>=19'
read -r seconds hz < <(tone beep.wav)
near "BEEP length" "$seconds" 0.5 0.06
near "BEEP pitch" "$hz" 896 6

finish "speaker recordings"
