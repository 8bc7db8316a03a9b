#!/usr/bin/env bash
# Times the benchmark programs of bench/programs in lumbasic against their
# twins in yabasic (NAME.yab) and, where there are twins, Lua 5.4 (NAME.lua)
# and Python 3 (NAME.py). The interpreters take turns, program by program,
# round after round; each figure is the median of the rounds, and each
# ratio is lumbasic's median over the other's (below 1: lumbasic is faster).
# The last lines give the geometric mean of lumbasic/yabasic over every
# program run, the worst ratio, and the geometric means against Lua and
# Python over the programs that have those twins.
#
# Every twin must print what lumbasic prints (same_output.awk: the same
# words, numbers to five significant digits, blanks aside); a program whose
# outputs differ is marked WRONG and the script exits with status 1, since a
# wrong result is not a fast one.
#
# Everything runs in a scratch directory, so the files a program writes never
# land in the caller's.
set -eu
export LC_ALL=C
here=$(cd "$(dirname "$0")" && pwd)
. "$here/interpreters.sh"

usage() {
  cat <<EOF
usage: bench/run.sh [options] [NAME ...]
       bench/run.sh [LUMBASIC [ROUNDS]] [NAME ...]
  -b, --lumbasic PATH  the lumbasic to time (default: build/lumbasic)
  -n, --rounds N       timed runs of each program in each interpreter (default 5)
  -c, --callgrind      also count lumbasic's instructions for each program
                       (valgrind's callgrind, one run each, in parallel)
  -j, --jobs N         parallel callgrind runs (default: the number of processors)
  --lumbasic-only      time lumbasic alone (no twins, no ratios, no output check)
  --no-others          time against yabasic only, not Lua and Python
  --markdown           print the table as Markdown
  -h, --help           this text
NAMEs are programs in bench/programs without .bas (default: all of them).
EOF
}

lumbasic=$here/../build/lumbasic
rounds=5
callgrind=0
jobs=$(nproc)
twins=1
others=1
markdown=0
names=()
positional=0
while [ $# -gt 0 ]; do
  case $1 in
    -b|--lumbasic) lumbasic=$2; shift ;;
    -n|--rounds) rounds=$2; shift ;;
    -c|--callgrind) callgrind=1 ;;
    -j|--jobs) jobs=$2; shift ;;
    --lumbasic-only) twins=0; others=0 ;;
    --no-others) others=0 ;;
    --markdown) markdown=1 ;;
    -h|--help) usage; exit 0 ;;
    -*) echo "bench/run.sh: unknown option $1" >&2; usage >&2; exit 2 ;;
    *)
      # The older form: a path to lumbasic, then a number of rounds.
      if [ $positional -eq 0 ] && [ ${#names[@]} -eq 0 ] && [[ $1 == */* ]]; then
        lumbasic=$1; positional=1
      elif [ $positional -eq 1 ] && [ ${#names[@]} -eq 0 ] && [[ $1 =~ ^[0-9]+$ ]]; then
        rounds=$1; positional=2
      else
        names+=("$1")
      fi ;;
  esac
  shift
done
[[ $rounds =~ ^[1-9][0-9]*$ ]] || { echo "bench/run.sh: rounds must be a positive number" >&2; exit 2; }
[ -x "$lumbasic" ] || { echo "bench/run.sh: no lumbasic at $lumbasic (build it first)" >&2; exit 1; }
lumbasic=$(realpath "$lumbasic")
if [ $twins -eq 1 ]; then
  command -v "$YABASIC" >/dev/null || { echo "bench/run.sh: yabasic is not installed (apt-get install yabasic)" >&2; exit 1; }
fi
if [ $others -eq 1 ]; then
  command -v "$LUA" >/dev/null || { echo "bench/run.sh: $LUA not found: Lua twins are skipped" >&2; LUA=; }
  [ -x "$PYTHON" ] || { echo "bench/run.sh: $PYTHON not found: Python twins are skipped" >&2; PYTHON=; }
fi
if [ $callgrind -eq 1 ]; then
  command -v valgrind >/dev/null || { echo "bench/run.sh: valgrind is not installed" >&2; exit 1; }
fi

programs=$here/programs
if [ ${#names[@]} -eq 0 ]; then
  for f in "$programs"/*.bas; do names+=("$(basename "$f" .bas)"); done
fi
for name in "${names[@]}"; do
  [ -f "$programs/$name.bas" ] || { echo "bench/run.sh: no program $name in $programs" >&2; exit 2; }
  if [ $twins -eq 1 ] && [ ! -f "$programs/$name.yab" ]; then
    echo "bench/run.sh: $name has no yabasic twin $name.yab" >&2; exit 2
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

median() { sort -n | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }
ms() { awk -v u="$1" 'BEGIN {printf "%.0f", u / 1000}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.3f", (b > 0 ? a / b : 0)}'; }

# time_run KIND PROGRAM_FILE OUTPUT: microseconds taken, on stdout.
time_run() {
  local t0 t1
  t0=$(now_us)
  case $1 in
    lum) run_lumbasic "$lumbasic" "$2" "$3" ;;
    yab) run_yabasic "$2" "$3" ;;
    lua) run_lua "$2" "$3" ;;
    py) run_python "$2" "$3" ;;
  esac
  t1=$(now_us)
  echo $((t1 - t0))
}

# The instruction counts run first, all at once, while nothing is timed:
# they do not depend on the machine's load.
declare -A instructions=()
if [ $callgrind -eq 1 ]; then
  running=0
  for name in "${names[@]}"; do
    mkdir -p "cg.$name"
    ( cd "cg.$name" && { cat "$programs/$name.bas"; echo RUN; } |
        valgrind --tool=callgrind --callgrind-out-file=/dev/null "$lumbasic" >/dev/null 2>callgrind.log || true ) &
    running=$((running + 1))
    if [ $running -ge "$jobs" ]; then wait -n || true; running=$((running - 1)); fi
  done
  wait || true
  for name in "${names[@]}"; do
    n=$(sed -n 's/.*Collected : *\([0-9]*\).*/\1/p' "cg.$name/callgrind.log")
    instructions[$name]=${n:-?}
  done
fi

# Kinds of twin a program has, lumbasic first.
kinds_of() {
  local k=lum
  if [ $twins -eq 1 ]; then k+=" yab"; fi
  if [ $others -eq 1 ]; then
    [ -n "$LUA" ] && [ -f "$programs/$1.lua" ] && k+=" lua"
    [ -n "$PYTHON" ] && [ -f "$programs/$1.py" ] && k+=" py"
  fi
  echo "$k"
}
source_of() {
  case $1 in lum) echo "$programs/$2.bas" ;; yab) echo "$programs/$2.yab" ;;
    lua) echo "$programs/$2.lua" ;; py) echo "$programs/$2.py" ;; esac
}

if [ $markdown -eq 1 ]; then
  echo "| program | lumbasic ms | yabasic ms | /yabasic | /Lua | /Python | instructions | output |"
  echo "|---|---:|---:|---:|---:|---:|---:|---|"
else
  printf '%-18s %9s %9s %8s %7s %7s %15s  %s\n' program lumbasic yabasic /yabasic /Lua /Python instructions output
fi
failed=0
yab_log=0; yab_count=0; worst=0; worst_name=
lua_log=0; lua_count=0; py_log=0; py_count=0
for name in "${names[@]}"; do
  kinds=$(kinds_of "$name")
  for k in $kinds; do : >"times.$k"; done
  for ((r = 0; r < rounds; r++)); do
    for k in $kinds; do
      rm -rf run && mkdir run
      (cd run && time_run "$k" "$(source_of "$k" "$name")" "../out.$k") >>"times.$k"
    done
  done
  declare -A med=()
  for k in $kinds; do med[$k]=$(median <"times.$k"); done
  lumbasic_output out.lum >out.lum.program
  verdict=ok
  declare -A r=([yab]=- [lua]=- [py]=-)
  for k in $kinds; do
    [ "$k" = lum ] && continue
    if ! awk -f "$here/same_output.awk" "out.$k" out.lum.program 2>"diff.$k"; then
      verdict="WRONG against $k: $(cat "diff.$k")"; failed=1
    fi
    r[$k]=$(ratio "${med[lum]}" "${med[$k]}")
  done
  if [ $twins -eq 0 ]; then verdict=-; fi
  if [ "${r[yab]}" != - ]; then
    yab_log=$(awk -v s="$yab_log" -v x="${r[yab]}" 'BEGIN {print s + log(x > 0 ? x : 1e-9)}'); yab_count=$((yab_count + 1))
    if awk -v a="${r[yab]}" -v b="$worst" 'BEGIN {exit !(a > b)}'; then worst=${r[yab]}; worst_name=$name; fi
  fi
  if [ "${r[lua]}" != - ]; then lua_log=$(awk -v s="$lua_log" -v x="${r[lua]}" 'BEGIN {print s + log(x)}'); lua_count=$((lua_count + 1)); fi
  if [ "${r[py]}" != - ]; then py_log=$(awk -v s="$py_log" -v x="${r[py]}" 'BEGIN {print s + log(x)}'); py_count=$((py_count + 1)); fi
  yab_ms=-; [ -n "${med[yab]:-}" ] && yab_ms=$(ms "${med[yab]}")ms
  ir=${instructions[$name]:--}
  if [ $markdown -eq 1 ]; then
    printf '| %s | %s | %s | %s | %s | %s | %s | %s |\n' "$name" "$(ms "${med[lum]}")" "${yab_ms%ms}" "${r[yab]}" "${r[lua]}" "${r[py]}" "$ir" "$verdict"
  else
    printf '%-18s %7sms %9s %8s %7s %7s %15s  %s\n' "$name" "$(ms "${med[lum]}")" "$yab_ms" "${r[yab]}" "${r[lua]}" "${r[py]}" "$ir" "$verdict"
  fi
  unset med r
done

geomean() { awk -v s="$1" -v n="$2" 'BEGIN {printf "%.3f", exp(s / n)}'; }
[ $markdown -eq 1 ] && echo
if [ $yab_count -gt 0 ]; then
  echo "geometric mean of lumbasic/yabasic over $yab_count programs: $(geomean "$yab_log" $yab_count)"
  echo "worst lumbasic/yabasic: $worst ($worst_name)"
fi
[ $lua_count -gt 0 ] && echo "geometric mean of lumbasic/Lua over $lua_count programs: $(geomean "$lua_log" $lua_count)"
[ $py_count -gt 0 ] && echo "geometric mean of lumbasic/Python over $py_count programs: $(geomean "$py_log" $py_count)"
[ $failed -eq 0 ] || echo "some programs gave wrong results (marked WRONG)"
exit $failed
