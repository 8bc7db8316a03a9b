#!/usr/bin/env bash
# Every manual page renders with man's own checks and no warning, and names
# every option its program's --help names.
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
  for option in $("$bin/$program" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
    grep -qF -- "$option" <<<"$rendered" || { echo "$page: no word of $option"; status=1; }
  done
done
exit $status
