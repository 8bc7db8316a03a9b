#!/usr/bin/env bash
# A MIDI recording with the clock on, read by the readers people use: mido
# reads it (no clock bytes in it, the tempo of the tick rate, the notes on
# the beats they were asked for) and fluidsynth renders it to sound.
set -u
lumbasic=$1
midires=$2

python=/usr/bin/python3
soundfont=/usr/share/sounds/sf2/FluidR3_GM.sf2
"$python" -c 'import mido' 2>/dev/null || { echo "SKIP: python3-mido is not installed"; exit 77; }
command -v fluidsynth >/dev/null && command -v sox >/dev/null && [ -r "$soundfont" ] ||
  { echo "SKIP: fluidsynth, fluid-soundfont-gm and sox are needed"; exit 77; }

. "$(dirname "$0")/e2e_lib.sh"  # a handler of our own; the user's is left alone
cleanup() {
  "$midires" --stop >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

KELVO_MIDI=smf:$work/song.mid KELVO_AUDIO=none "$midires" >/dev/null || { echo "FAIL: midires did not install"; exit 1; }
# Clock on, a program change, three notes of 10, 10 and 20 beats; the
# program waits for them before it turns the clock off.
printf '%s\n' 'SOUND &5003,0,0,0' 'SOUND &3000,19,0,0' \
  'SOUND &2000,100,60,10' 'SOUND &2000,100,64,10' 'SOUND &2000,100,67,20' \
  'FOR I%=1 TO 42: SOUND &5007,0,0,0: NEXT' 'SOUND &5004,0,0,0' |
  timeout 60 "$lumbasic" >/dev/null 2>&1
"$midires" --stop >/dev/null || { echo "FAIL: midires --stop"; exit 1; }

"$python" - "$work/song.mid" <<'PY' || exit 1
import sys, mido
song = mido.MidiFile(sys.argv[1])
assert song.type == 0 and song.ticks_per_beat == 960, (song.type, song.ticks_per_beat)
at, events, tempos = 0, [], []
for m in song.tracks[0]:
    at += m.time
    if m.type == "set_tempo":
        tempos.append(m.tempo)
    elif not m.is_meta:
        events.append((at, m))
kinds = {m.type for _, m in events}
assert kinds == {"program_change", "note_on", "note_off"}, kinds  # no clock bytes
# Rate index 50: a beat of 5 ticks at divisor 11900, 24 beats a quarter.
assert tempos and abs(tempos[0] - 24 * 5 * 11900 / 1193182 * 1e6) < 1, tempos
notes = [(t, m.type, m.note) for t, m in events if m.type.startswith("note")]
assert [n for _, _, n in notes] == [60, 60, 64, 64, 67, 67], notes
start = notes[0][0]
beats = [round((t - start) / 40.0, 2) for t, _, _ in notes]  # 960 / 24 ticks a beat
expected = [0, 10, 10, 20, 20, 40]
assert all(abs(b - e) <= 0.1 for b, e in zip(beats, expected)), beats
print("mido: %d events, tempo %d us a quarter, notes on beats %s" % (len(events), tempos[0], beats))
PY

fluidsynth -ni -g 1 -r 44100 -F "$work/song.wav" "$soundfont" "$work/song.mid" >/dev/null 2>&1
rms=$(sox "$work/song.wav" -n stat 2>&1 | awk '/^RMS +amplitude/ { print $3 }')
echo "fluidsynth: RMS amplitude $rms"
awk -v r="${rms:-0}" 'BEGIN { exit !(r > 0.001) }' || { echo "FAIL: fluidsynth rendered silence"; exit 1; }
echo "MIDI file readers: all checks passed"
