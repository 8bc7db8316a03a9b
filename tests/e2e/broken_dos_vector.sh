#!/usr/bin/env bash
# A program that points the DOS vector (INT 21h) at machine code that faults
# (here UD2, an invalid opcode) leaves nothing that could report a BASIC
# error: lumbasic must still end cleanly, with what it printed before shown,
# a one-line reason on standard error and a failure exit code, never an
# abort or a hang.
set -u
lumbasic=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf 'PRINT "before"\nS%%=SEG+&1000:WOKE S%%,&4000,&0B0F:DOKE 0,&21*4,S%%*&10000+&4000\nPRINT "after"\nBYE\n' |
  timeout 10 "$lumbasic" >out.txt 2>err.txt
rc=$?
fail() { echo "FAIL: $1"; echo "--- stdout ---"; cat -A out.txt; echo "--- stderr ---"; cat err.txt; exit 1; }
[ "$rc" -ne 0 ] && [ "$rc" -ne 28 ] && [ "$rc" -lt 128 ] || fail "exit code $rc (an abort is 134, a hang 124)"
grep -q '^before' out.txt || fail "the output before the fault was lost"
[ "$(wc -l <err.txt)" -eq 1 ] || fail "expected one line on standard error"
grep -q 'terminate called' err.txt && fail "an uncaught exception"
grep -q 'Invalid opcode at [0-9A-F]*:4000' err.txt || fail "the reason does not name the fault"
exit 0
