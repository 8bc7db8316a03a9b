#!/usr/bin/env bash
# lumbasic --list and --tokenise as a user runs them: a program SAVEd at the
# prompt lists as LIST shows it (LF line ends) and tokenises back to the same
# bytes; -o replaces its file whole, keeps its mode, and on failure leaves it
# as it was; the listing of a listing tidies it; bad input is told.
set -u
lumbasic=$1
source=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
cd "$work" || exit 1
status=0
fail() {
  echo "$*"
  status=1
}

# Every benchmark program, SAVEd at the prompt (under a DOS name), round trips.
for bas in "$source"/bench/programs/*.bas; do
  name=PROG
  rm -f PROG.*
  { cat "$bas"; printf 'SAVE "%s"\n' "$name"; } | timeout 20 "$lumbasic" >/dev/null 2>&1
  [ -f "$name.LUM" ] || { fail "$(basename "$bas"): not saved"; continue; }
  name_of=$(basename "$bas")
  timeout 20 "$lumbasic" --list "$name.LUM" >"$name.txt" 2>err || fail "$name_of: --list failed: $(cat err)"
  grep -q $'\r' "$name.txt" && fail "$name_of: the listing has CR line ends"
  timeout 20 "$lumbasic" --tokenise "$name.txt" -o "$name.NEW" 2>err || fail "$name_of: --tokenise failed: $(cat err)"
  cmp -s "$name.LUM" "$name.NEW" || fail "$name_of: --list then --tokenise changed the bytes"
  # What LIST prints at the prompt, less its CRs, is what --list writes.
  printf 'LOAD "%s"\nLISTO 1\nLIST\n' "$name" | timeout 20 "$lumbasic" | tr -d '\r' |
    sed -n '/^>LIST$/,$p' | sed '1d;$d' >"$name.list"
  cmp -s "$name.list" "$name.txt" || fail "$name_of: --list differs from LIST"
done

# --listo, and a listing as the input of --list.
printf '20 NEXT\n10 FOR I=1 TO 2:P.I\n15   PRINT\n' >loop.bas
timeout 20 "$lumbasic" --list --listo=15 loop.bas >out 2>err
[ "$(cat out)" = "$(printf '   10 FOR I=1 TO 2:PRINTI\n   15   PRINT\n   20 NEXT')" ] || fail "--listo=15: $(cat out) $(cat err)"

# -o replaces the file whole and keeps its mode; a failure leaves it as it was.
printf '10 PRINT "NEW"\n' >new.bas
printf 'old' >OUT.LUM
chmod 640 OUT.LUM
timeout 20 "$lumbasic" --tokenise new.bas -o OUT.LUM || fail "--tokenise -o failed"
[ "$(stat -c %a OUT.LUM)" = 640 ] || fail "-o changed the mode to $(stat -c %a OUT.LUM)"
[ "$(od -An -tx1 OUT.LUM | tr -d ' \n')" = 0b0a00f120224e4557220d00ffff ] || fail "-o wrote $(od -An -tx1 OUT.LUM)"
mkdir locked
printf 'old' >locked/OUT.LUM
chmod 555 locked
if [ "$(id -u)" -ne 0 ]; then
  timeout 20 "$lumbasic" --tokenise new.bas -o locked/OUT.LUM 2>err && fail "-o into a locked folder succeeded"
  [ "$(cat locked/OUT.LUM)" = old ] || fail "a failed -o changed the old file"
  grep -q '^lumbasic: locked/OUT.LUM: ' err || fail "a failed -o said '$(cat err)'"
  [ "$(ls -A locked)" = OUT.LUM ] || fail "a failed -o left $(ls -A locked)"
else
  # Root writes into any folder: a file of /proc is one that cannot be replaced.
  before=$(cat /proc/version)
  timeout 20 "$lumbasic" --tokenise new.bas -o /proc/version 2>err && fail "-o over /proc/version succeeded"
  [ "$(cat /proc/version)" = "$before" ] || fail "a failed -o changed /proc/version"
  grep -q '^lumbasic: /proc/version: ' err || fail "a failed -o said '$(cat err)'"
fi
# A device is written to, not replaced.
timeout 20 "$lumbasic" --tokenise new.bas -o /dev/stdout >dev.out 2>err || fail "-o /dev/stdout: $(cat err)"
cmp -s dev.out OUT.LUM || fail "-o /dev/stdout wrote other bytes"
[ -c /dev/null ] && timeout 20 "$lumbasic" --list new.bas -o /dev/null && [ -c /dev/null ] || fail "-o /dev/null"
timeout 20 "$lumbasic" --tokenise new.bas -o missing/dir/OUT.LUM 2>err && fail "-o into a missing folder succeeded"

# Problems: a bad line with its line in the file, a damaged image, a missing
# file; nothing written.
printf '10 PRINT\nPRINT "NO NUMBER"\n' >bad.bas
timeout 20 "$lumbasic" --tokenise bad.bas -o BAD.LUM 2>err
[ $? = 1 ] && [ "$(cat err)" = "bad.bas:2: no line number" ] && [ ! -e BAD.LUM ] || fail "bad listing: $(cat err)"
printf '\x0d\x0a\x00\xf1\x0e\x00\xff\xff' >DAMAGED.LUM
timeout 20 "$lumbasic" --list DAMAGED.LUM >out 2>err
[ $? = 1 ] && [ "$(cat err)" = "lumbasic: DAMAGED.LUM: Bad program" ] && [ ! -s out ] || fail "damaged image: $(cat err)"
timeout 20 "$lumbasic" --list NOWHERE >out 2>err
[ $? = 1 ] && [ "$(cat err)" = "lumbasic: NOWHERE: No such file or directory" ] || fail "missing file: $(cat err)"
# A tokenised program is not written to a terminal (script gives one).
if command -v script >/dev/null; then
  script -qec "'$lumbasic' --tokenise new.bas" /dev/null >out 2>&1 </dev/null
  grep -q "write it with -o FILE" out || fail "--tokenise to a terminal: $(cat out)"
fi
exit $status
