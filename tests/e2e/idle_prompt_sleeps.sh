#!/usr/bin/env bash
# An idle prompt does no work at all: none of lumbasic's threads wakes while
# it waits for a line (their context-switch counts stand still), with or
# without a resident handler. A handler started while the prompt idles is
# found as soon as a line comes (from the file system, not by looking
# periodically), and its going away is noticed the same way.
set -u
lumbasic=$1
midires=$2

work=$(mktemp -d)
export XDG_RUNTIME_DIR=$work/run  # a socket of our own: a handler the user runs is left alone
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export KELVO_AY_LOG=$work/ay.log KELVO_MIDI=none KELVO_AUDIO=none LUMBASIC_AUDIO=none
pid=
cleanup() {
  "$midires" --stop >/dev/null 2>&1
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  echo "--- lumbasic's output ---"
  cat "$work/out"
  exit 1
}
wait_for() {  # condition... (up to 15 s)
  for _ in $(seq 150); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

mkfifo "$work/keys"
(cd "$work" && exec "$lumbasic" <"$work/keys" >"$work/out" 2>&1) &
pid=$!
exec 3>"$work/keys"  # the typing end, held open: the input never ends
prompts() { [ "$(tr -cd '>' <"$work/out" | wc -c)" -ge "$1" ]; }
type_line() { printf '%s\n' "$1" >&3; }

switches() { cat /proc/"$pid"/task/*/status 2>/dev/null | awk '/ctxt_switches/ { n += $2 } END { print n }'; }
# A thread that wakes even once in a second of idling fails; the prompt may
# still be settling at first, so it has ten seconds to fall still.
sleeps() {
  local before after
  for _ in $(seq 10); do
    before=$(switches)
    sleep 1
    after=$(switches)
    [ "$before" = "$after" ] && return 0
  done
  echo "woke $((after - before)) times in the last second"
  return 1
}

wait_for prompts 1 || fail "no prompt"
sleeps || fail "the idle prompt does not sleep"

# A handler comes while the prompt idles: the next line finds it.
"$midires" >/dev/null || fail "midires did not install"
wait_for test -S "$XDG_RUNTIME_DIR/lumbasic/midires.sock" || fail "no socket"
type_line "SOUND 1,-15,53,20"
wait_for prompts 2 || fail "SOUND did not come back"
wait_for test -s "$work/ay.log" || fail "SOUND did not reach the handler started after lumbasic"
sleeps || fail "the idle prompt does not sleep while a handler is resident"

# It goes: lumbasic goes on, idle as before.
"$midires" --stop >/dev/null
type_line 'PRINT "AFTER"'
wait_for grep -q '^AFTER' "$work/out" || fail "lumbasic did not go on after the handler left"
sleeps || fail "the idle prompt does not sleep after the handler left"

type_line "BYE"
wait "$pid"
rc=$?
pid=
[ "$rc" = 28 ] || fail "BYE ended with $rc"
