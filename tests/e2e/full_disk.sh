#!/usr/bin/env bash
# Nothing lost in silence when the disk fills or the process dies:
#   - SAVE onto a disk too full for the new program says "Disk full" and the
#     old program still loads, byte for byte;
#   - a SAVE killed at a random moment leaves the old program or the new
#     one, whole, and no other file;
#   - BYE with a file whose last bytes cannot be written names that file on
#     standard error and ends with 74;
#   - a file past `ulimit -f` is "Disk full", not the end of lumbasic.
# The small disk is a tmpfs of its own, mounted in a private mount
# namespace (a user namespace too, so that no root is needed).
set -u
lumbasic=$1

if [ "${LUM_SMALL_DISK:-}" != inside ]; then
  if ! unshare --user --map-root-user --mount true 2>/dev/null; then
    echo "SKIP: no private mount namespace here for a small disk"
    exit 0
  fi
  exec unshare --user --map-root-user --mount env LUM_SMALL_DISK=inside "$0" "$@"
fi

work=$(mktemp -d)
trap 'cd / && umount "$work/disk" 2>/dev/null; rm -rf "$work"' EXIT
mkdir "$work/disk"
mount -t tmpfs -o size=256k tmpfs "$work/disk" || { echo "SKIP: tmpfs cannot be mounted"; exit 0; }
cd "$work/disk" || exit 1

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
run() {  # input-file: lumbasic in the small disk, output outside it
  timeout 60 "$lumbasic" <"$1" >"$work/out" 2>"$work/err"
}
# A program of about `lines` * 60 bytes, each line saying which version it is.
program() {  # version lines
  for i in $(seq 1 "$2"); do
    echo "$((i * 10)) REM version $1 line $i ................................................"
  done
}
fill_disk() {  # leave about this many KiB free
  rm -f filler
  local free_kib
  free_kib=$(df -k --output=avail . | tail -1)
  [ "$free_kib" -gt "$1" ] && dd if=/dev/zero of=filler bs=1k count=$((free_kib - $1)) 2>/dev/null
}

# --- SAVE onto a full disk ------------------------------------------------
{ program old 10; echo 'SAVE "BIG"'; } >"$work/in"
run "$work/in"
cp BIG.LUM "$work/old.lum"
fill_disk 16
{ program new 700; echo 'SAVE "BIG"'; } >"$work/in"
run "$work/in"
grep -q 'Disk full' "$work/out" || fail "SAVE onto a full disk said: $(tail -c 200 "$work/out")"
cmp -s BIG.LUM "$work/old.lum" || fail "the old program changed under a failed SAVE"
printf 'LOAD "BIG"\nLIST 10\n' >"$work/in"
run "$work/in"
grep -q 'REM version old line 1 ' "$work/out" || fail "the old program does not LOAD after a failed SAVE"
[ "$(ls -A | sort | tr '\n' ' ')" = "BIG.LUM filler " ] || fail "files left beside: $(ls -A)"
rm -f filler

# --- SAVE killed at a random moment ----------------------------------------
# A long loop of SAVEs of one of two versions; each is killed after a random
# delay: the file is always one of the two, whole.
for version in a b; do
  { program "$version" 800; echo 'SAVE "BIG"'; } >"$work/in"
  run "$work/in"
  cp BIG.LUM "$work/$version.lum"
done
cp "$work/b.lum" NEW.LUM
# (SAVE ends a running program, so the SAVEs are typed.)
{ echo 'LOAD "NEW"'; for _ in $(seq 2000); do echo 'SAVE "BIG"'; done; } >"$work/in.b"
cp "$work/a.lum" BIG.LUM
killed=  # the killed lumbasics' process ids, as alternatives of a pattern
for trial in $(seq 1 20); do
  "$lumbasic" <"$work/in.b" >/dev/null 2>&1 &  # (no timeout: the kill must reach lumbasic itself)
  pid=$!
  sleep "0.$((RANDOM % 10))$((RANDOM % 10))"
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  killed=${killed:+$killed|}$pid
  if ! cmp -s BIG.LUM "$work/a.lum" && ! cmp -s BIG.LUM "$work/b.lum"; then
    fail "trial $trial: BIG.LUM is neither version ($(stat -c %s BIG.LUM) bytes)"
    break
  fi
  # Killed between naming its new file and the rename, a lumbasic may leave
  # that hidden file, of its own process only; the next SAVE here removes
  # it. That may be a later trial's, or the last SAVE below: a lumbasic
  # killed before its first SAVE (a loaded machine is slow to start it)
  # removes nothing.
  left=$(ls -A | grep -v -x -E -e 'BIG\.LUM|NEW\.LUM' -e "\.lumbasic-($killed)-.*\.tmp" | tr '\n' ' ')
  [ -z "$left" ] || { fail "trial $trial: files left beside: $left"; break; }
  cp "$work/a.lum" BIG.LUM
done
printf 'LOAD "NEW"\nSAVE "BIG"\n' >"$work/in"
run "$work/in"
[ "$(ls -A | tr '\n' ' ')" = "BIG.LUM NEW.LUM " ] || fail "a SAVE after the killed ones left: $(ls -A | tr '\n' ' ')"

# --- BYE with bytes that cannot reach the disk --------------------------------
rm -f ./*.LUM ./.lumbasic-*
fill_disk 0
dd if=/dev/zero of=filler2 bs=4k 2>/dev/null  # whatever is left
printf 'X=OPENOUT "OUT":FOR I=1 TO 90:BPUT#X,65:NEXT\nBYE\n' >"$work/in"
run "$work/in"
rc=$?
[ "$rc" -eq 74 ] || fail "BYE on a full disk ended with $rc"
expected="lumbasic: $work/disk/OUT.LUM: Disk full"
[ "$(cat "$work/err")" = "$expected" ] || fail "BYE on a full disk said [$(cat "$work/err")], expected [$expected]"
rm -f filler filler2 OUT.LUM

# --- ulimit -f ----------------------------------------------------------------
printf 'X=OPENOUT "HUGE":FOR I=1 TO 20000:BPUT#X,65:NEXT:CLOSE#X\nPRINT "GOES ON"\n' >"$work/in"
(ulimit -f 8 && run "$work/in")
rc=$?
[ "$rc" -eq 28 ] || fail "a file past ulimit -f ended lumbasic with $rc"
grep -q 'Disk full' "$work/out" || fail "a file past ulimit -f said: $(tail -c 200 "$work/out")"
grep -q '^GOES ON' "$work/out" || fail "lumbasic did not go on after the file size limit"

[ "$failures" -eq 0 ] && echo "full disk and killed SAVEs: all checks passed"
exit $((failures > 0))
