#!/usr/bin/env bash
# The machine-code fixtures are committed as bytes (NAME.BIN) beside their
# source (NAME.ASM), so the tests need no assembler; this keeps the two the
# same: each source must assemble to exactly its bytes.
#   check_machine_code.sh NASM FOLDER...
set -u
nasm=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for folder in "$@"; do
  for source in "$folder"/*.ASM; do
    bytes=${source%.ASM}.BIN
    if ! "$nasm" -f bin "$source" -o "$work/out.bin"; then
      echo "$source: does not assemble"
      status=1
    elif ! cmp -s "$work/out.bin" "$bytes"; then
      echo "$bytes: not what $(basename "$source") assembles to (nasm -f bin $(basename "$source") -o $(basename "$bytes"))"
      status=1
    fi
  done
done
exit $status
