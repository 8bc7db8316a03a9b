#!/usr/bin/env bash
# Text listings run from the command line as scripts: standard output holds
# only what the program prints, the exit status says how it ended, and
# standard error names what went wrong. Also --exit-status in the other
# modes, and the usage errors.
set -u
lumbasic=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
status=0

fail() {
  echo "$*"
  status=1
}

# check NAME EXPECTED-RC EXPECTED-STDOUT EXPECTED-STDERR (stdout with CR LF
# shown as \r\n by printf %q-free means: compared byte for byte)
check() {
  local name=$1 rc=$2 out=$3 err=$4
  [ "$got_rc" = "$rc" ] || fail "$name: exit status $got_rc, expected $rc"
  [ "$(cat out)" = "$(printf "$out")" ] || fail "$name: standard output $(od -c out | head -5), expected $(printf "$out" | od -c | head -5)"
  [ "$(cat err)" = "$err" ] || fail "$name: standard error '$(cat err)', expected '$err'"
}

run() {  # stdin-text args...
  local input=$1
  shift
  printf "$input" | timeout 20 "$lumbasic" "$@" >out 2>err
  got_rc=$?
}

# A program that prints, with LF and with CR LF line ends, a "#!" line and
# blank lines in between.
printf '#!/usr/bin/env lumbasic\n10 PRINT "ONE"\n\n   \n20 PRINT 2+3\n' >lf.bas
printf '#!/usr/bin/env lumbasic\r\n10 PRINT "ONE"\r\n\r\n20 PRINT 2+3\r\n' >crlf.bas
for f in lf.bas crlf.bas; do
  run '' "$f"
  check "$f" 0 'ONE\r\n         5\r\n' ''
done

# INPUT reads the rest of the piped standard input; the replies are not
# echoed. The end of the input while the program waits ends it as BYE does.
printf '10 INPUT "NAME",N$\n20 INPUT A\n30 PRINT N$;A*2\n40 INPUT B\n50 PRINT "NOT HERE"\n' >input.bas
run 'JO\n21\n' input.bas
check input 0 'NAME? ? JO42\r\n? ' ''

# An untrapped error: its message as always on standard output, one line on
# standard error, status 1. Nothing after it runs.
printf '10 PRINT "BEFORE"\n20 X=1/0\n30 PRINT "AFTER"\n' >fails.bas
run '' fails.bas
check fails 1 'BEFORE\r\n\r\nDivision by zero at line 20\r\n' 'lumbasic: fails.bas: Division by zero at line 20 (error 18)'

# END, STOP and BYE are normal ends; so is a trapped error.
printf '10 PRINT "A":END\n20 PRINT "B"\n' >end.bas
printf '10 ON ERROR PRINT "TRAPPED":END\n20 X=1/0\n' >trapped.bas
printf '10 PRINT "A":BYE\n' >bye.bas
for f in end.bas trapped.bas bye.bas; do
  run '' "$f"
  [ "$got_rc" = 0 ] && [ ! -s err ] || fail "$f: exit status $got_rc, standard error '$(cat err)'"
done

# Lines that cannot be stored are told with their line in the file, and
# nothing runs (line 10 would print).
printf '10 PRINT "RAN"\nPRINT "NO NUMBER"\n20 PRINT\t"TAB"\n\n0 PRINT\n70000 PRINT\n30 PRINT "%s"\n' \
  "$(head -c 300 /dev/zero | tr '\0' x)" >bad.bas
run '' bad.bas
check bad 1 '' "bad.bas:2: no line number
bad.bas:3: control character 09h in the line
bad.bas:5: line number 0 cannot be stored
bad.bas:6: Too big
bad.bas:7: LINE space"

# A shebang script run directly finds its arguments in the command tail.
printf '#!%s\n10 PRINT "TAIL:";$&81\n' "$lumbasic" >script
chmod +x script
./script one "two words" </dev/null >out 2>err
got_rc=$?
check script 0 'TAIL: ./script one two words\r\n' ''
printf '#!/usr/bin/env lumbasic\n10 PRINT "VIA ENV"\n' >envscript
chmod +x envscript
PATH="$(dirname "$lumbasic"):$PATH" ./envscript </dev/null >out 2>err
got_rc=$?
check "#!/usr/bin/env" 0 'VIA ENV\r\n' ''

# The file is a host path: absolute, or relative to the current directory
# even outside drive C:.
mkdir -p games/deep
printf '10 PRINT "MAZE"\n' >games/maze.bas
run '' "$work/games/maze.bas"
check "absolute path" 0 'MAZE\r\n' ''
(cd games/deep && printf '' | timeout 20 "$lumbasic" ../maze.bas >../../out 2>../../err)
got_rc=$?
check "relative path outside C:" 0 'MAZE\r\n' ''
# The contents decide, not the name: a listing without an extension, and a
# tokenised program named .bas.
cp lf.bas plain
run '' plain
check "listing without extension" 0 'ONE\r\n         5\r\n' ''
printf '10 PRINT "SAVED"\nSAVE "IMAGE.BAS"\n' | timeout 20 "$lumbasic" >/dev/null 2>&1
run '' IMAGE.BAS
check "tokenised .bas" 28 'SAVED\r\n>' ''

# --exit-status: the prompt session ends with 0, or 1 once an untrapped error
# was reported; a tokenised program then ends the process at its end.
run 'PRINT 1\n' --exit-status
[ "$got_rc" = 0 ] && [ ! -s err ] || fail "--exit-status at the prompt: $got_rc '$(cat err)'"
run 'PRINT 1/0\nPRINT 2\nBYE\n' --exit-status
[ "$got_rc" = 1 ] && [ "$(cat err)" = "lumbasic: Division by zero (error 18)" ] ||
  fail "--exit-status after an error: $got_rc '$(cat err)'"
printf '10 PRINT "IMG":X=1/0\nSAVE "IMG"\n' | timeout 20 "$lumbasic" >/dev/null 2>&1
run 'PRINT "NOT READ"\n' --exit-status IMG
check "--exit-status IMG" 1 'IMG\r\n\r\nDivision by zero at line 10\r\n' \
  'lumbasic: IMG: Division by zero at line 10 (error 18)'
run '' --exit-status missing
check "--exit-status missing" 1 '\r\nFile not found\r\n' 'lumbasic: missing: File not found (error 49)'
printf '\x0d\x0a\x00\xf1\x0e\x00\xff\xff' >DAMAGED.LUM
run '' --exit-status DAMAGED
check "--exit-status DAMAGED" 1 'Bad program\r\n' 'lumbasic: DAMAGED: Bad program'
# Without it the codes stay DOS's: 28, whatever happened.
run '' missing
check "missing" 28 '\r\nFile not found\r\n>' ''

# Usage errors: one line, the hint, status 2, nothing run.
for args in "--frobnicate" "-q" "--list" "--list a b" "--listo=16 --list lf.bas" "-o x" "--list --tokenise lf.bas" \
  "--tokenise lf.bas -o"; do
  # shellcheck disable=SC2086
  timeout 20 "$lumbasic" $args </dev/null >out 2>err
  got_rc=$?
  [ "$got_rc" = 2 ] && [ ! -s out ] && [ "$(wc -l <err)" = 2 ] && grep -q "^Try 'lumbasic --help'" err ||
    fail "usage error '$args': status $got_rc, out '$(cat out)', err '$(cat err)'"
done
# Abbreviations, -h, -V and "--".
for args in "-h" "--he" "--help"; do
  timeout 20 "$lumbasic" $args >out 2>err </dev/null
  [ $? = 0 ] && grep -q '^Usage: lumbasic' out || fail "$args: no usage text"
done
timeout 20 "$lumbasic" -V >out </dev/null && grep -q '^lumbasic [0-9]' out || fail "-V: $(cat out)"
printf '10 PRINT "DASH"\n' >-x.bas
run '' -- -x.bas
check "--" 0 'DASH\r\n' ''
exit $status
