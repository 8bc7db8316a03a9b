#!/usr/bin/env bash
# A SIGINT sent to lumbasic while a program loops is Ctrl-Break: the program
# stops with "Escape at line 10" and the interpreter, still reading the same
# pipe, goes on to the prompt and takes the next line.
set -u
lumbasic=$1
work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill -s KILL "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work" || exit 1
status=0
deadline=$((SECONDS + 60))

# Polls until out.txt holds the text (grep -F, the CRs of the output removed).
has() { tr -d '\r' <out.txt | grep -qF -- "$1"; }
wait_for() {  # text what
  until has "$1"; do
    # The text may have come just before the process ended: look once more.
    if [ "$SECONDS" -ge "$deadline" ] || ! kill -0 "$pid" 2>/dev/null; then
      has "$1" && return
      echo "no '$1' $2; output so far:"
      cat -A out.txt
      exit 1
    fi
    sleep 0.05
  done
}

mkfifo keys
"$lumbasic" <keys >out.txt 2>err.txt &
pid=$!
# Held open, the pipe never ends: only the signal can stop the loop.
exec 3>keys
# The program says it runs before it loops; both are on line 10, so the
# Escape names that line wherever the signal finds it.
printf '10 PRINT "running":REPEAT:UNTIL 0\nRUN\n' >&3
wait_for "running" "before the signal"
kill -s INT "$pid"
wait_for "Escape at line 10" "after SIGINT"
printf 'PRINT "still here"\nBYE\n' >&3
exec 3>&-
wait_for "still here" "after the Escape"
wait "$pid"
rc=$?
pid=
# Everything comes in a fixed order, so the whole output is known.
printf '%s\r\n' "MS-DOS LUM BASIC    Version 3.06" "Running on a virtual PC" \
  '>10 PRINT "running":REPEAT:UNTIL 0' ">RUN" "running" "" "Escape at line 10" \
  '>PRINT "still here"' "still here" ">BYE" >expected.txt
if ! cmp -s expected.txt out.txt; then
  echo "output differs (expected < > actual, control characters shown):"
  diff <(cat -A expected.txt) <(cat -A out.txt)
  status=1
fi
if [ "$rc" -ne 28 ]; then
  echo "BYE after the Escape: exit code $rc, expected 28"
  status=1
fi
if [ -s err.txt ]; then
  echo "standard error: $(cat err.txt)"
  status=1
fi
exit $status
