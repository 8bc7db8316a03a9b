#!/usr/bin/env bash
# debian/copyright names every source file that carries a copyright notice of
# its own (a third party's, whose licence asks for the notice to travel with
# the program), so that the package ships the notice.
#   debian_copyright.sh SOURCE-DIR
set -u
cd "$1" || exit 1
git rev-parse --git-dir >/dev/null 2>&1 || { echo "not a git checkout: skipped"; exit 77; }
status=0
while IFS= read -r file; do
  grep -qxF "Files: $file" debian/copyright || { echo "debian/copyright has no stanza for $file"; status=1; }
done < <(git grep -l -E '^(//|#) Copyright \(c\)' -- ':!debian')
exit $status
