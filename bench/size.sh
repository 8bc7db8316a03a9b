#!/usr/bin/env bash
# The size of a Release lumbasic and what makes it up. "text" is what `size`
# counts as text: the code, the read-only data, the unwind tables and what
# the loader reads (relocations, symbols for the shared libraries). The bar
# for it is below 924,902 bytes.
#   bench/size.sh                 configure and build build-rel/ (Release), then report
#   bench/size.sh -b PATH         report on the lumbasic at PATH
#   bench/size.sh --top N         also the N largest functions and tables
#   bench/size.sh --objects N     also the N largest object files of build-rel/
set -eu
export LC_ALL=C
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)

lumbasic=""
top=0
objects=0
while [ $# -gt 0 ]; do
  case $1 in
    -b|--lumbasic) lumbasic=$2; shift ;;
    --top) top=$2; shift ;;
    --objects) objects=$2; shift ;;
    -h|--help) sed -n '2,/^set -eu/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) echo "bench/size.sh: unknown argument $1" >&2; exit 2 ;;
  esac
  shift
done
build=$root/build-rel
if [ -z "$lumbasic" ]; then
  log=$(mktemp)
  trap 'rm -f "$log"' EXIT
  { cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release && cmake --build "$build" -j "$(nproc)" --target lumbasic; } >"$log" 2>&1 ||
    { cat "$log"; echo "bench/size.sh: the Release build failed" >&2; exit 1; }
  lumbasic=$build/lumbasic
fi
[ -x "$lumbasic" ] || { echo "bench/size.sh: no lumbasic at $lumbasic" >&2; exit 1; }

size "$lumbasic" | awk 'NR == 2 { printf "text %d bytes (data %d, bss %d)\n", $1, $2, $3 }'
# The sections that make up the text, largest first.
size -A "$lumbasic" | awk '$1 ~ /^\./ && $3 > 0 && $1 !~ /^\.(data|bss|tbss|got|dynamic|init_array|fini_array)/ && $1 != ".data.rel.ro" && $1 != ".got.plt" { print }' |
  sort -k2 -rn | awk '{ printf "  %-20s %8d\n", $1, $2 }'
if [ "$top" -gt 0 ]; then
  echo "largest functions and tables:"
  nm -C --size-sort -S "$lumbasic" | awk '$3 ~ /^[tTwWrR]$/ && !seen[$1]++' | tail -n "$top" | sort -k2 -r |
    while read -r _ bytes kind name; do printf "  %8d %s %s\n" "$((16#$bytes))" "$kind" "${name:0:100}"; done
fi
if [ "$objects" -gt 0 ]; then
  [ -d "$build/CMakeFiles" ] || { echo "bench/size.sh: --objects needs build-rel/" >&2; exit 1; }
  echo "largest object files (before unused sections are dropped):"
  find "$build/CMakeFiles" -name '*.o' -path '*lum*' -exec size {} + |
    awk 'NR > 1 && $6 != "filename" { f = $6; sub(/.*\.dir\//, "", f); printf "  %8d %s\n", $1, f }' | sort -rn | head -n "$objects"
fi
