#!/usr/bin/env bash
# Bytes still in a channel's buffer reach the file on every way out of the
# interpreter: BYE, *BYE, *DOS, the end of piped input, every signal whose
# default action ends a process (which then ends it as that signal would),
# and standard output closed by its reader.
set -u
lumbasic=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
status=0

expect_file() {  # name expected-bytes how
  local got
  got=$(cat "$1" 2>/dev/null)
  if [ "$got" != "$2" ]; then
    echo "$3: $1 holds '$got', expected '$2'"
    status=1
  fi
}

for way in BYE "*BYE" "*DOS" ""; do
  rm -f OUT.LUM
  printf 'X=OPENOUT "OUT":FOR I=1 TO 300:BPUT#X,65+I MOD 26:NEXT:BPUT#X,33\n%s\n' "$way" \
    | timeout 10 "$lumbasic" >/dev/null 2>&1
  expected=$(for i in $(seq 1 300); do printf "\\$(printf %03o $((65 + i % 26)))"; done; printf '!')
  expect_file OUT.LUM "$expected" "${way:-end of input}"
done

# The signal goes to lumbasic itself (timeout would take some for its own);
# a watchdog ends a run that hangs.
for signal in TERM HUP QUIT USR1 USR2 ALRM XCPU VTALRM PROF RTMIN; do
  rm -f SIG.LUM keys out
  mkfifo keys
  "$lumbasic" <keys >out 2>&1 &
  pid=$!
  (sleep 30 && kill -9 "$pid") >/dev/null 2>&1 &
  watchdog=$!
  exec 3>keys
  # READY is printed after both bytes are in the buffer: the signal must
  # not come sooner, however slowly a loaded machine runs the line.
  printf 'X=OPENOUT "SIG":BPUT#X,65:BPUT#X,66:PRINT "RE";"ADY"\n' >&3
  for _ in $(seq 1 200); do grep -q '^READY' out && break; sleep 0.1; done
  kill -s "$signal" "$pid"
  wait "$pid" 2>/dev/null
  rc=$?
  kill "$watchdog" 2>/dev/null
  exec 3>&-
  expect_file SIG.LUM "AB" "SIG$signal"
  number=$(kill -l "$signal")
  if [ "$rc" -ne $((128 + number)) ]; then
    echo "SIG$signal: exit code $rc, expected $((128 + number))"
    status=1
  fi
done
# Standard output fails while the program prints (its reader went away), and
# at the last write after BYE (a program run from the command line writes
# nothing before then; /dev/full refuses every write).
expect_output_closed() {  # how
  expect_file OUT.LUM "A" "output closed $1"
  if [ "$rc" -ne 141 ] || [ -s err.txt ]; then
    echo "output closed $1: exit code $rc, standard error: $(cat err.txt)"
    status=1
  fi
}
rm -f OUT.LUM
# The reader takes more than the banner, prompt and echoed line, so the line runs.
printf 'X=OPENOUT "OUT":BPUT#X,65:FOR I=1 TO 100000:PRINT I:NEXT\n' \
  | timeout 10 "$lumbasic" 2>err.txt | head -c 200 >/dev/null
rc=${PIPESTATUS[1]}
expect_output_closed "while printing"
printf '10 X=OPENOUT "OUT":BPUT#X,65:PRINT 1:BYE\nSAVE "PROG"\n' | timeout 10 "$lumbasic" >/dev/null 2>&1
rm -f OUT.LUM
timeout 10 "$lumbasic" PROG >/dev/full 2>err.txt
rc=$?
expect_output_closed "at the last write"
exit $status
