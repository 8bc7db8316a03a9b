#!/usr/bin/env bash
# Runs one transcript: NAME.in is typed into lumbasic through a pipe and the
# output must equal NAME.out byte for byte. Optional companions:
#   NAME.args  command-line arguments (one line)
#   NAME.rc    the expected exit code (default 28, the code of BYE and of end of input)
#   NAME.files a folder copied into the drive C: directory before the run
#   NAME.env   extra environment, one VAR=value a line
#   NAME.dirs  empty folders to make in drive C: (git keeps no empty folder), one a line
#   NAME.expect a folder of files that drive C: must hold, byte for byte, after the run
set -u
lumbasic=$1
input=$2
base=${input%.in}
name=$(basename "$base")
expected_rc=28
[ -f "$base.rc" ] && expected_rc=$(tr -d ' \n' <"$base.rc")
args=()
[ -f "$base.args" ] && read -r -a args <"$base.args"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -d "$base.files" ] && cp -r "$base.files/." "$work/"
if [ -f "$base.dirs" ]; then
  while IFS= read -r dir; do [ -n "$dir" ] && mkdir -p "$work/$dir"; done <"$base.dirs"
fi
envs=()
[ -f "$base.env" ] && mapfile -t envs <"$base.env"

(cd "$work" && env -u LUM_DRIVES -u LUM_PRINTER "${envs[@]}" LUM_PRINTER="$work/LPT1.TXT" \
   timeout 30 "$lumbasic" "${args[@]}" <"$input" >"$work/.actual" 2>"$work/.stderr")
rc=$?
status=0
if [ "$rc" != "$expected_rc" ]; then
  echo "$name: exit code $rc, expected $expected_rc"
  status=1
fi
# Reports how a file differs from what was expected, control characters shown.
expect_same() {  # expected actual what
  cmp -s "$1" "$2" && return
  echo "$name: $3 differs (expected < > actual, control characters shown):"
  diff <(cat -A "$1") <(cat -A "$2") | head -60
  status=1
}
expect_same "$base.out" "$work/.actual" output
if [ -d "$base.expect" ]; then
  while IFS= read -r -d '' file; do
    rel=${file#"$base.expect/"}
    if [ ! -f "$work/$rel" ]; then
      echo "$name: drive C: holds no $rel"
      status=1
    else
      expect_same "$file" "$work/$rel" "$rel"
    fi
  done < <(find "$base.expect" -type f -print0)
fi
if [ -s "$work/.stderr" ]; then
  echo "$name: wrote to standard error:"
  head -20 "$work/.stderr"
  status=1
fi
exit $status
