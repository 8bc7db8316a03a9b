#!/usr/bin/env bash
# Scaling probes: costs that should not grow with the size of the program.
#   goto      a loop closed by IF ... THEN (a jump) at the end of a 10,000-line
#             program against the same loop in a 10-line program
#   variable  a loop on a variable that is the hundredth record of its chain
#             (a hundred names sharing its first letter) against the same loop
#             when it is the first record
#   entry     typing a program in line by line: the cost of a line when
#             10,000 are entered against the cost when 1,000 are
# Each is printed as a ratio; 1.00 means the cost does not grow.
#
# A loop's cost is found by difference: the program is saved once, then
# loaded and run with N% = 0 and with an N% large enough for the loop to take
# about a third of a second, so that start-up and loading cancel out. Each
# time is the median of ROUNDS runs, the two sizes taking turns.
#   bench/scaling.sh [--lumbasic PATH] [--rounds N] [goto|variable|entry ...]
set -eu
export LC_ALL=C
here=$(cd "$(dirname "$0")" && pwd)
. "$here/interpreters.sh"

lumbasic=$here/../build/lumbasic
rounds=5
probes=()
while [ $# -gt 0 ]; do
  case $1 in
    -b|--lumbasic) lumbasic=$2; shift ;;
    -n|--rounds) rounds=$2; shift ;;
    -h|--help) sed -n '2,/^set -eu/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    goto|variable|entry) probes+=("$1") ;;
    *) echo "bench/scaling.sh: unknown argument $1" >&2; exit 2 ;;
  esac
  shift
done
[ ${#probes[@]} -gt 0 ] || probes=(goto variable entry)
[ -x "$lumbasic" ] || { echo "bench/scaling.sh: no lumbasic at $lumbasic (build it first)" >&2; exit 1; }
lumbasic=$(realpath "$lumbasic")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

median() { sort -n | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

# save LISTING NAME: types the listing in and saves it as NAME.LUM.
save() { { cat "$1"; echo "SAVE \"$2\""; } | "$lumbasic" >/dev/null 2>&1 || true; }
# run_saved NAME N: microseconds to load NAME.LUM and run it with N% = N.
run_saved() {
  local t0 t1
  t0=$(now_us)
  printf 'LOAD "%s"\nN%%=%d\nRUN\n' "$1" "$2" | timeout "$BENCH_TIMEOUT" "$lumbasic" >"out.$1" 2>&1 || true
  t1=$(now_us)
  echo $((t1 - t0))
}
# loop_cost NAME: nanoseconds for one turn of NAME's loop.
loop_cost() {
  local n=1000 t0 t
  t0=$(run_saved "$1" 0)
  while :; do
    t=$(run_saved "$1" $n)
    if [ $((t - t0)) -ge 300000 ] || [ $n -ge 1000000000 ]; then break; fi
    n=$((n * 2))
  done
  : >zero; : >full
  for ((r = 0; r < rounds; r++)); do
    run_saved "$1" 0 >>zero
    run_saved "$1" $n >>full
  done
  grep -q '^>RUN' "out.$1" || { echo "bench/scaling.sh: $1 did not run: $(head -3 "out.$1")" >&2; exit 1; }
  awk -v z="$(median <zero)" -v f="$(median <full)" -v n=$n 'BEGIN {printf "%.1f", (f - z) * 1000 / n}'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", (b > 0 ? a / b : 0)}'; }

# The loop both jump programs end with; N% is a resident integer, kept by RUN.
jump_loop() { printf '%d i=0\n%d i=i+1\n%d IF i<N%% THEN %d\n%d END\n' $1 $(($1 + 1)) $(($1 + 2)) $(($1 + 1)) $(($1 + 3)); }

probe_goto() {
  { for ((l = 1; l <= 6; l++)); do echo "$l REM"; done; jump_loop 10; } >short.bas
  { for ((l = 1; l <= 9996; l++)); do echo "$l REM"; done; jump_loop 10000; } >long.bas
  save short.bas SHORT; save long.bas LONG
  local s l
  s=$(loop_cost SHORT); l=$(loop_cost LONG)
  echo "goto: a turn of a loop closed by IF ... THEN, jumping to line 11 of 10 lines: ${s} ns, to line 10,001 of 10,000 lines: ${l} ns; ratio $(ratio "$l" "$s")"
}

# Ninety-nine names beginning with v, in lines of ten.
other_names() {
  local line=$1 k
  for ((k = 0; k < 10; k++)); do
    printf '%d ' $((line + k))
    seq $((k * 10 + 1)) $((k * 10 + 10)) | awk '$1 < 100 {printf "%sv%d=0", (NR > 1 ? ":" : ""), $1} END {print ""}'
  done
}
probe_variable() {
  { echo "10 vx=0"; other_names 20; printf '100 vx=vx+1\n110 IF vx<N%% THEN 100\n120 END\n'; } >first.bas
  { other_names 10; echo "20 vx=0"; printf '100 vx=vx+1\n110 IF vx<N%% THEN 100\n120 END\n'; } >last.bas
  save first.bas FIRST; save last.bas LAST
  local f l
  f=$(loop_cost FIRST); l=$(loop_cost LAST)
  echo "variable: a turn of vx=vx+1 and IF vx<N% with vx first in its chain: ${f} ns, hundredth: ${l} ns; ratio $(ratio "$l" "$f")"
}

# entry_time LINES: microseconds to type LINES numbered lines in (median).
entry_time() {
  local r t0 t1
  { for ((l = 1; l <= $1; l++)); do echo "$l REM"; done; } >"entry.$1"
  : >times
  for ((r = 0; r < rounds; r++)); do
    t0=$(now_us)
    timeout "$BENCH_TIMEOUT" "$lumbasic" <"entry.$1" >/dev/null 2>&1 || true
    t1=$(now_us)
    echo $((t1 - t0)) >>times
  done
  median <times
}
probe_entry() {
  local z s l
  z=$(entry_time 0); s=$(entry_time 1000); l=$(entry_time 10000)
  local per_s per_l
  per_s=$(awk -v a="$s" -v z="$z" 'BEGIN {printf "%.0f", (a - z) * 1000 / 1000}')
  per_l=$(awk -v a="$l" -v z="$z" 'BEGIN {printf "%.0f", (a - z) * 1000 / 10000}')
  echo "entry: 10,000 lines typed in $(awk -v a="$l" -v z="$z" 'BEGIN {printf "%.0f", (a - z) / 1000}') ms; a line costs ${per_s} ns among 1,000, ${per_l} ns among 10,000; ratio $(ratio "$per_l" "$per_s")"
}

for p in "${probes[@]}"; do "probe_$p"; done
