#!/usr/bin/env bash
# Printed output that cannot reach the printer (a full disk, a command that
# fails or is killed) is told once on standard error, the program goes on
# printing as before, and the run ends with 74 as for a channel's lost
# bytes, in a script as at the prompt; a printer that works says nothing.
set -u
lumbasic=$1
. "$(dirname "$0")/e2e_lib.sh"
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

# LPRINT, PRON and LLIST each print (LLIST ends the program, as LIST does);
# the program's own output goes on.
cat >prog.bas <<'BASIC'
10 LPRINT "TO THE PRINTER"
20 PRON:PRINT "BOTH":PROFF
30 PRINT "STILL RUNNING"
40 LLIST 10
BASIC

printer_run() {  # LUM_PRINTER [lumbasic arguments...]
  local printer=$1
  shift
  LUM_PRINTER=$printer timeout 30 "$lumbasic" "$@" </dev/null >out 2>err
}

for printer in /dev/full '|cat >/dev/null; exit 3' '|kill -9 $$'; do
  case $printer in
    /dev/full) why="No space left on device" ;;
    *exit*) why="the command ended with status 3" ;;
    *) why="the command was ended by signal 9 (Killed)" ;;
  esac
  printer_run "$printer" prog.bas
  expect_eq "$printer: exit code of a script" "$?" 74
  expect_eq "$printer: told" "$(cat err)" "lumbasic: printer: $printer: $why; printed output is lost"
  expect_eq "$printer: the program's output" "$(tr -d '\r' <out)" "$(printf 'BOTH\nSTILL RUNNING')"
done

# At the prompt, typed lines: BYE's 28 becomes 74.
printf 'LPRINT "X"\nBYE\n' >typed
LUM_PRINTER=/dev/full timeout 30 "$lumbasic" <typed >out 2>err
expect_eq "at the prompt: exit code" "$?" 74
expect_eq "at the prompt: told" "$(cat err)" "lumbasic: printer: /dev/full: No space left on device; printed output is lost"

# A working printer, a file or a command, gets every byte and says nothing.
for printer in "$work/LPT1.TXT" "|cat >$work/LPT1.TXT"; do
  rm -f LPT1.TXT
  printer_run "$printer" prog.bas
  expect_eq "$printer: exit code" "$?" 0
  expect_eq "$printer: standard error" "$(cat err)" ""
  expect_eq "$printer: printed" "$(tr -d '\r' <LPT1.TXT)" "$(printf 'TO THE PRINTER\nBOTH\n   10 LPRINT "TO THE PRINTER"')"
done

finish "printer failures"
