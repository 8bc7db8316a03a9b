#!/usr/bin/env bash
# A script's start-up: lumbasic running a one-line program from its file,
# as `lumbasic prog.bas` does, so that what is measured is what every run
# pays before its first statement and after its last: the loader, the
# virtual PC's set-up, the interpreter's. Prints the instructions executed
# (valgrind's callgrind, when it is installed; they do not depend on how
# busy the machine is), the minor page faults (GNU time, when installed) and
# the median wall time of ROUNDS runs.
#   bench/startup.sh [--lumbasic PATH] [--rounds N]
set -eu
export LC_ALL=C
here=$(cd "$(dirname "$0")" && pwd)

lumbasic=$here/../build/lumbasic
rounds=50
while [ $# -gt 0 ]; do
  case $1 in
    -b|--lumbasic) lumbasic=$2; shift ;;
    -n|--rounds) rounds=$2; shift ;;
    -h|--help) sed -n '2,/^set -eu/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) echo "bench/startup.sh: unknown argument $1" >&2; exit 2 ;;
  esac
  shift
done
[[ $rounds =~ ^[1-9][0-9]*$ ]] || { echo "bench/startup.sh: rounds must be a positive number" >&2; exit 2; }
[ -x "$lumbasic" ] || { echo "bench/startup.sh: no lumbasic at $lumbasic (build it first)" >&2; exit 1; }
lumbasic=$(realpath "$lumbasic")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf '10 PRINT "HI"\n' >prog.bas
[ "$("$lumbasic" prog.bas | tr -d '\r')" = HI ] || { echo "bench/startup.sh: the script did not print HI" >&2; exit 1; }

if command -v valgrind >/dev/null; then
  valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$lumbasic" prog.bas >/dev/null 2>"$work/valgrind.log"
  awk '/Collected :/ { printf "instructions  %d\n", $NF }' "$work/valgrind.log"
fi
if [ -x /usr/bin/time ]; then
  /usr/bin/time -f '%R' -o "$work/faults" "$lumbasic" prog.bas >/dev/null
  printf 'page faults   %d\n' "$(cat "$work/faults")"
fi
for ((i = 0; i < rounds; i++)); do
  start=$(date +%s%N)
  "$lumbasic" prog.bas >/dev/null
  echo $(($(date +%s%N) - start))
done | sort -n | awk '{ t[NR] = $1 } END { printf "median time   %.2f ms (%d runs)\n", t[int((NR + 1) / 2)] / 1e6, NR }'
