# Shared by the end-to-end scripts (sourced, not run): a private work
# directory with a runtime directory of its own, so that the user's own
# resident handler and card are never touched, and the checks' reporting.
work=$(mktemp -d)
export XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
socket=$XDG_RUNTIME_DIR/lumbasic/midires.sock

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
expect_eq() {  # what, actual, expected
  [ "$2" == "$3" ] || fail "$1: got [$2], expected [$3]"
}
wait_for() {  # condition... (up to 30 s: a loaded machine is slow to tick)
  for _ in $(seq 300); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
finish() {  # what passed
  [ "$failures" -eq 0 ] && echo "$1: all checks passed"
  exit $((failures > 0))
}
