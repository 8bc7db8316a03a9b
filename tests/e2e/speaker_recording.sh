#!/usr/bin/env bash
# PLAY heard through LUMBASIC_AUDIO on the host's own clock: lumbasic records
# the speaker's square wave to a WAV file, and its tone and length are those
# of the note (PLAY 440 gives about 394 Hz; 18 ticks are about a second).
# A value of LUMBASIC_AUDIO it does not know is told, not ignored.
set -u
lumbasic=$(realpath "$1")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=$work/run  # no resident handler of the user's is found
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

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

command -v python3 >/dev/null || { echo "SKIP: python3 is needed to read the recording"; exit 0; }
printf 'PLAY 440,18:PLAY 20,1\n' | (cd "$work" && LUMBASIC_AUDIO=wav:play.wav timeout 30 "$lumbasic" >/dev/null 2>&1)
[ -s "$work/play.wav" ] || { echo "FAIL: no recording"; exit 1; }
python3 - "$work/play.wav" <<'PY'
import struct, sys, wave
with wave.open(sys.argv[1]) as w:
    assert w.getframerate() == 44100 and w.getsampwidth() == 2 and w.getnchannels() == 1
    samples = struct.unpack("<%dh" % w.getnframes(), w.readframes(w.getnframes()))
tone = [s for s in samples if s != 0]
rising = sum(1 for a, b in zip(tone, tone[1:]) if a < 0 < b)
seconds = len(tone) / 44100.0
hz = rising / seconds if seconds else 0
ok = abs(seconds - 18 * 65536 / 1193182.0) < 0.06 and abs(hz - 394.4) < 3
print("tone %.1f Hz for %.3f s" % (hz, seconds))
sys.exit(0 if ok else 1)
PY
status=$?
[ $status -eq 0 ] || echo "FAIL: the recording is not PLAY 440,18"
exit $status
