#!/usr/bin/env bash
# Times each benchmark program in lumbasic and in yabasic, alternating the
# two, and prints the median of each, their ratio and the geometric mean of
# the ratios. A ratio below 1 means lumbasic is faster. Each program prints
# one number that depends on the work done; the two results must agree (to
# the precision of a five-byte real), else the line is marked MISMATCH and
# the script exits with status 1. Both interpreters run in a scratch
# directory, so the files a benchmark writes never land in the caller's.
#   bench/run.sh [path/to/lumbasic] [rounds] [name ...]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
lumbasic=$(realpath "${1:-$here/../build/lumbasic}")
rounds=${2:-5}
shift $(( $# > 2 ? 2 : $# )) || true
command -v yabasic >/dev/null || { echo "yabasic is not installed (apt-get install yabasic)" >&2; exit 1; }
[ -x "$lumbasic" ] || { echo "no lumbasic at $lumbasic (build it first)" >&2; exit 1; }

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for f in "$here"/programs/*.bas; do names+=("$(basename "$f" .bas)"); done
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
median() { sort -n | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : int((a[NR/2]+a[NR/2+1])/2)}'; }

run_lum() { # program -> prints elapsed ms, output in $work/lum.out
  local t0; t0=$(now_ms)
  (cat "$here/programs/$1.bas"; echo RUN) | (cd "$work" && "$lumbasic" >"$work/lum.out" 2>&1) || true
  echo $(( $(now_ms) - t0 ))
}
run_yab() {
  local t0; t0=$(now_ms)
  (cd "$work" && yabasic "$here/programs/$1.yab" >"$work/yab.out" 2>&1 </dev/null) || true
  echo $(( $(now_ms) - t0 ))
}
# What the program printed after RUN, without the final prompt.
lum_result() { tr -d '\r' <"$work/lum.out" | sed -n '/^>RUN$/,$p' | sed '1d;$d' | tr -d ' ' | tail -1; }
same_number() { # a b -> true when they agree to 5 significant digits (yabasic prints 6)
  awk -v a="$1" -v b="$2" 'BEGIN {
    if (a !~ /^-?[0-9.]+([Ee][-+]?[0-9]+)?$/ || b !~ /^-?[0-9.]+([Ee][-+]?[0-9]+)?$/) exit 1
    d = a - b; if (d < 0) d = -d; m = (a < 0 ? -a : a); exit !(d <= m * 1e-5) }'
}

printf '%-16s %10s %10s %8s  %s\n' benchmark lumbasic yabasic ratio "result (lumbasic / yabasic)"
logsum=0; count=0; failed=0
for name in "${names[@]}"; do
  : >"$work/l"; : >"$work/y"
  for ((r = 0; r < rounds; r++)); do
    run_lum "$name" >>"$work/l"
    run_yab "$name" >>"$work/y"
  done
  lm=$(median <"$work/l"); ym=$(median <"$work/y")
  ratio=$(awk -v a="$lm" -v b="$ym" 'BEGIN {printf "%.3f", (b > 0 ? a / b : 0)}')
  lres=$(lum_result); yres=$(tail -1 "$work/yab.out")
  verdict=""
  same_number "$lres" "$yres" || { verdict="  MISMATCH"; failed=1; }
  printf '%-16s %8sms %8sms %8s  %s / %s%s\n' "$name" "$lm" "$ym" "$ratio" "$lres" "$yres" "$verdict"
  logsum=$(awk -v s="$logsum" -v r="$ratio" 'BEGIN {print s + log(r > 0 ? r : 1e-9)}')
  count=$((count + 1))
done
awk -v s="$logsum" -v n="$count" 'BEGIN {printf "geometric mean of lumbasic/yabasic: %.3f\n", exp(s / n)}'
exit $failed
