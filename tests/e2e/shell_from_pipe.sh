#!/usr/bin/env bash
# SHELL with piped input: the command processor reads the lines after SHELL
# (those lumbasic had read ahead as well as the ones still to come), and
# BASIC goes on with the lines after the child's exit. bash is the child: it
# reads a pipe a byte at a time, so it leaves the rest for BASIC.
set -u
lumbasic=$1
[ -x /bin/bash ] || { echo "SKIP: no /bin/bash for the child"; exit 0; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
export COMSPEC=/bin/bash
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
expect_lines() {  # what file pattern...: each pattern matches a line, in this order
  local what=$1 file=$2 line=1 pattern found
  shift 2
  for pattern in "$@"; do
    found=$(tail -n +"$line" "$file" | tr -d '\r' | grep -n -m 1 -- "$pattern" | cut -d: -f1)
    [ -n "$found" ] || { fail "$what: no line /$pattern/ where expected in: $(tr -d '\r' <"$file" | tail -n 5)"; return; }
    line=$((line + found))
  done
}

# A pipe, a few lines: all of them read ahead before SHELL runs.
printf 'PRINT 6*7\nSHELL\necho FROM-CHILD\nexit\nPRINT 2*3\n' | timeout 20 "$lumbasic" >out 2>err
rc=$?
[ "$rc" -eq 28 ] || fail "short pipe: exit code $rc ($(cat err))"
expect_lines "short pipe" out '42' '^FROM-CHILD' '^>PRINT 2\*3' ' 6'

# More than is ever read ahead, through a file: the child takes thousands of
# lines, BASIC the one after its exit.
{
  echo 'SHELL'
  for i in $(seq 1 3000); do echo "echo child line $i"; done
  echo 'exit 3'
  echo 'PRINT "BACK"'
} >long.in
timeout 60 "$lumbasic" <long.in >out 2>err
rc=$?
[ "$rc" -eq 28 ] || fail "long input: exit code $rc ($(cat err))"
expect_lines "long input" out '^child line 1$' '^child line 3000$' '^>PRINT "BACK"' '^BACK'

# The input ends inside the child: it sees the end, and so does BASIC after it.
printf 'SHELL\necho LAST\n' | timeout 20 "$lumbasic" >out 2>err
rc=$?
[ "$rc" -eq 28 ] || fail "input ending in the child: exit code $rc ($(cat err))"
expect_lines "input ending in the child" out '^LAST'

[ "$failures" -eq 0 ] && echo "SHELL from a pipe: all checks passed"
exit $((failures > 0))
