#!/usr/bin/env bash
# Every manual page renders with man's own checks and no warning, and names
# every option and environment variable its program's --help names; --help
# describes each variable once (or once for each value it shows).
#   manual_pages.sh PROGRAM-DIR PAGE...
set -u
bin=$1
shift
status=0
for page in "$@"; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    echo "$page: $warnings"
    status=1
  fi
  program=$(basename "$page" .1)
  rendered=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -E UTF-8 -l "$page" 2>/dev/null)
  help=$("$bin/$program" --help)
  for option in $(grep -oE -- '--[a-z][a-z-]*' <<<"$help" | sort -u); do
    grep -qF -- "$option" <<<"$rendered" || { echo "$page: no word of $option"; status=1; }
  done
  environment=$(sed -n '/^Environment:/,/^$/p' <<<"$help" | grep -oE '^  [A-Z][A-Z0-9_]*(=[^ ]*)?')
  for repeated in $(sort <<<"$environment" | uniq -d); do
    echo "$program --help describes $repeated more than once"
    status=1
  done
  for variable in $(sed 's/=.*//' <<<"$environment" | sort -u); do
    grep -qw -- "$variable" <<<"$rendered" || { echo "$page: no word of $variable"; status=1; }
  done
done
exit $status
