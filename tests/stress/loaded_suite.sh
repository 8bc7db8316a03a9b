#!/usr/bin/env bash
# The test suite again and again on a few loaded cores, as CI's small machine
# runs it while other builds share it: every test that ever fails is named,
# with how often. Too slow for CI; run it by hand after a change to anything
# that waits (the resident link, the terminal, the end-to-end scripts):
#   tests/stress/loaded_suite.sh BUILD_DIR [ROUNDS [CORES [CTEST_ARGS...]]]
# ROUNDS (default 10) runs of ctest, each with twice CORES (default 2) tests
# at once, all pinned to CORES processors from FIRST_CORE (default 0) on,
# where BUSY (default CORES) busy loops keep them loaded meanwhile. CTEST_ARGS pick tests
# (-R NAME, -L LABEL). A failed round's output is kept in the folder named
# at the end.
set -u
build=$(realpath "$1")
rounds=${2:-10}
cores=${3:-2}
shift $(($# < 3 ? $# : 3))
first=${FIRST_CORE:-0}
cpus=$first-$((first + cores - 1))
work=$(mktemp -d)
busy=()
trap 'kill "${busy[@]}" 2>/dev/null' EXIT
for _ in $(seq "${BUSY:-$cores}"); do
  taskset -c "$cpus" bash -c 'while :; do :; done' &
  busy+=($!)
done

declare -A failed_count=()
failed_rounds=0
for round in $(seq "$rounds"); do
  log=$work/round-$round.log
  start=$SECONDS
  (cd "$build" && taskset -c "$cpus" ctest -j $((cores * 2)) --timeout 120 --output-on-failure "$@" </dev/null >"$log" 2>&1)
  status=$?
  failures=$(sed -n 's/^[[:space:]]*[0-9]* - \([^ ]*\) (.*/\1/p' "$log")
  echo "round $round: $((SECONDS - start)) s, status $status${failures:+, failed: $(echo $failures)}"
  if [ "$status" -ne 0 ]; then
    failed_rounds=$((failed_rounds + 1))
    for name in $failures; do failed_count[$name]=$((${failed_count[$name]:-0} + 1)); done
  else
    rm -f "$log"
  fi
done
echo "$rounds rounds on $cores loaded cores, $failed_rounds failed"
for name in "${!failed_count[@]}"; do echo "  $name: ${failed_count[$name]}"; done
[ "$failed_rounds" -eq 0 ] || echo "logs of the failed rounds: $work"
exit $((failed_rounds > 0))
