#!/usr/bin/env bash
# Runs each benchmark program once at a small size and compares what it
# prints with bench/expected/NAME.out: a quick guard that the programs still
# give their results, cheap enough for every test run. Nothing is timed.
#
# A program's size is its first line, "1 size=N"; here that line is typed
# again with a small N after the listing, which replaces it. Programs without
# such a line (the single-loop kernels) are left to bench/run.sh, which
# checks them against their twins at full size.
#
#   bench/check.sh [--lumbasic PATH] [NAME ...]      compare (exit 1 on a difference)
#   bench/check.sh --update [--lumbasic PATH] [NAME ...]
#       write bench/expected/NAME.out from lumbasic, after checking that the
#       yabasic twin prints the same at the same size
set -eu
export LC_ALL=C
here=$(cd "$(dirname "$0")" && pwd)
. "$here/interpreters.sh"

# The small size of each program, where 5 would be too much or too little.
declare -A small=([sorting]=1 [recursion]=1 [maze]=3 [arrays_3d]=1 [matrix]=3
                  [number_theory]=300 [adventure]=1 [text_justify]=1 [mandelbrot]=1
                  [print_table]=1 [life]=50 [file_records]=2 [long_program]=5
                  [sqr_rnd]=20000)

lumbasic=$here/../build/lumbasic
update=0
names=()
while [ $# -gt 0 ]; do
  case $1 in
    -b|--lumbasic) lumbasic=$2; shift ;;
    --update) update=1 ;;
    -h|--help) sed -n '2,/^set -eu/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    -*) echo "bench/check.sh: unknown option $1" >&2; exit 2 ;;
    *) names+=("$1") ;;
  esac
  shift
done
[ -x "$lumbasic" ] || { echo "bench/check.sh: no lumbasic at $lumbasic (build it first)" >&2; exit 1; }
lumbasic=$(realpath "$lumbasic")
programs=$here/programs
expected=$here/expected

sized() { head -1 "$programs/$1.bas" | grep -q '^1 size=[0-9]*$'; }
if [ ${#names[@]} -eq 0 ]; then
  for f in "$programs"/*.bas; do
    n=$(basename "$f" .bas)
    if sized "$n"; then names+=("$n"); fi
  done
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for name in "${names[@]}"; do
  sized "$name" || { echo "bench/check.sh: $name has no \"1 size=N\" line" >&2; exit 2; }
  n=${small[$name]:-5}
  rm -rf "$work/run" && mkdir "$work/run"
  (cd "$work/run" && run_lumbasic "$lumbasic" "$programs/$name.bas" ../raw "1 size=$n")
  lumbasic_output "$work/raw" >"$work/lum.out"
  if [ $update -eq 1 ]; then
    sed "1s/.*/size=$n/" "$programs/$name.yab" >"$work/small.yab"
    rm -rf "$work/run" && mkdir "$work/run"
    (cd "$work/run" && run_yabasic ../small.yab ../yab.out)
    if ! awk -f "$here/same_output.awk" "$work/yab.out" "$work/lum.out" 2>"$work/diff"; then
      echo "$name (size $n): lumbasic and yabasic differ: $(cat "$work/diff")" >&2; failed=1; continue
    fi
    mkdir -p "$expected" && cp "$work/lum.out" "$expected/$name.out"
    echo "$name: bench/expected/$name.out written (size $n)"
  elif [ ! -f "$expected/$name.out" ]; then
    echo "$name: no bench/expected/$name.out (bench/check.sh --update writes it)"; failed=1
  elif cmp -s "$expected/$name.out" "$work/lum.out"; then
    echo "$name: ok"
  else
    echo "$name (size $n): the output differs from bench/expected/$name.out:"
    diff "$expected/$name.out" "$work/lum.out" | head -20 || true
    failed=1
  fi
done
exit $failed
