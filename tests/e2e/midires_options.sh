#!/usr/bin/env bash
# midires's command line: -h, -V, abbreviations and "--"; a bad argument is
# one line and the hint on standard error, status 2, and nothing installed.
set -u
midires=$2
status=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "$*"
  status=1
}
for args in "--bogus" "-x" "foo" "--foreground extra" "-- foo"; do
  # shellcheck disable=SC2086
  KELVO=absent timeout 20 "$midires" $args >"$work/out" 2>"$work/err" </dev/null
  rc=$?
  [ "$rc" = 2 ] && [ ! -s "$work/out" ] && [ "$(wc -l <"$work/err")" = 2 ] &&
    grep -q "^Try 'midires --help'" "$work/err" ||
    fail "midires $args: status $rc, out '$(cat "$work/out")', err '$(cat "$work/err")'"
done
for args in "-h" "--help" "--he"; do
  timeout 20 "$midires" $args >"$work/out" 2>&1 </dev/null
  [ $? = 0 ] && grep -q '^Usage: midires' "$work/out" || fail "midires $args: no usage text"
done
for args in "-V" "--version" "--vers"; do
  timeout 20 "$midires" $args >"$work/out" 2>&1 </dev/null
  [ $? = 0 ] && grep -q '^midires [0-9]' "$work/out" || fail "midires $args: $(cat "$work/out")"
done
exit $status
