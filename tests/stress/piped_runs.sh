#!/usr/bin/env bash
# Many piped runs of one program at once, on a loaded machine: every run
# must print the program's result and end with the end of input's code 28.
# Too slow for CI; run it by hand after a change to the console, the key
# input or the end of input:
#   tests/stress/piped_runs.sh build/lumbasic [RUNS [PARALLEL]]
# Half the runs read a pipe written in two pieces, the program and then RUN
# (as bench/run.sh feeds it), half a file (`lumbasic < FILE`). Busy loops
# (LOAD of them, one per processor by default) keep the cores loaded
# meanwhile. A failed run's output and exit code are kept in the folder
# named at the end.
set -u
lumbasic=$(realpath "$1")
runs=${2:-3000}
parallel=${3:-$(($(nproc) * 2))}
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work/run"' EXIT

cat >"$work/program.bas" <<'BASIC'
10 DIM F%(2047)
20 T=0
30 FOR R=1 TO 40
40 FOR I=0 TO 2046:F%(I)=1:NEXT
50 FOR I=0 TO 2046
60 IF F%(I)=0 THEN 100
70 P=I+I+3:T=T+1:K=I+P
80 IF K>2046 THEN 100
90 FOR K=K TO 2046 STEP P:F%(K)=0:NEXT
100 NEXT
110 NEXT
120 PRINT T
BASIC
{ cat "$work/program.bas"; echo RUN; } >"$work/program-run.bas"
mkdir -p "$work/run"
(cd "$work/run" && "$lumbasic" <"$work/program-run.bas" >"$work/expected")
tr -d '\r' <"$work/expected" | grep -qx ' *22520' || { echo "the program itself fails:"; cat "$work/expected"; exit 1; }

for ((i = 0; i < ${LOAD:-$(nproc)}; i++)); do (while :; do :; done) & done

one_run() { # index
  local dir="$work/run/$1" rc
  mkdir -p "$dir"
  if (($1 % 2)); then
    (cat "$work/program.bas"; echo RUN) | (cd "$dir" && "$lumbasic" >out 2>err)
  else
    (cd "$dir" && "$lumbasic" <"$work/program-run.bas" >out 2>err)
  fi
  rc=$?
  if [ "$rc" != 28 ] || ! cmp -s "$dir/out" "$work/expected" || [ -s "$dir/err" ]; then
    echo "$rc" >"$dir/rc"
    mkdir -p "$work/failed" && mv "$dir" "$work/failed/$1"
    echo "run $1 failed: exit $rc"
  else
    rm -rf "$dir"
  fi
}
export -f one_run
export work lumbasic
start=$(date +%s)
seq "$runs" | xargs -P "$parallel" -I{} bash -c 'one_run {}'
failed=$(ls "$work/failed" 2>/dev/null | wc -l)
echo "$runs runs, $parallel at once, $(($(date +%s) - start)) s: $failed failed"
if [ "$failed" -gt 0 ]; then
  echo "their output and exit codes: $work/failed"
  exit 1
fi
rm -rf "$work"
