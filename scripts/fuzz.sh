#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang into build-fuzz/ and
# runs them all at once for a fixed time, each from its seed corpus and its
# saved regressions. New inputs collect in build-fuzz/corpus/, never in the
# source tree; an input that makes a target fail is left in
# build-fuzz/crashes/NAME/ and the script fails. Keep such an input as
# tests/fuzz/regressions/NAME/<what-it-does> once the fault is mended.
#
#   scripts/fuzz.sh [SECONDS [NAME...]]    default: 30 seconds, every target
#
# Environment: CXX (default clang++), FUZZ_BUILD (default build-fuzz),
# JOBS (default nproc).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-30}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(tokenise program_store load evaluate execute run_image resident_link listing machine_code
  terminal_input kelvo_card)
cxx=${CXX:-clang++}
build=${FUZZ_BUILD:-build-fuzz}
jobs=${JOBS:-$(nproc)}

# The longest input each target reads whole; longer ones only cost time.
max_len() {
  case $1 in
    tokenise|evaluate) echo 300 ;;
    execute|resident_link) echo 2048 ;;
    machine_code) echo 1024 ;;
    terminal_input) echo 512 ;;
    kelvo_card) echo 1024 ;;
    *) echo 4096 ;;
  esac
}

if ! command -v "$cxx" >/dev/null; then
  echo "fuzz: $cxx not found (the fuzz targets need clang)" >&2
  exit 1
fi
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' >"$probe/probe.cpp"
if ! "$cxx" -fsanitize=fuzzer "$probe/probe.cpp" -o "$probe/probe" 2>"$probe/log"; then
  echo "fuzz: $cxx cannot link libFuzzer (Debian: apt-get install libclang-rt-dev)" >&2
  cat "$probe/log" >&2
  exit 1
fi

echo "fuzz: building ${targets[*]} in $build/"
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER="$cxx" -DLUM_FUZZ=ON >/dev/null
cmake --build "$build" -j "$jobs" --target "${targets[@]/%/_fuzz}" >"$build/build.log" 2>&1 || {
  tail -n 40 "$build/build.log" >&2
  exit 1
}

# The keywords, as a dictionary for the targets that read typed text.
grep -o '"[A-Z][A-Z$(]*"' interpreter/core/keyword_tables.cpp | sort -u >"$build/keywords.dict"
dictionary() {
  case $1 in
    tokenise|evaluate|execute) echo "-dict=$build/keywords.dict" ;;
  esac
}

echo "fuzz: running each target for ${seconds}s"
# The write funnel is checked against the byte compares on every input.
export LUMBASIC_CHECK_GENERATIONS=1
pids=()
for name in "${targets[@]}"; do
  rm -rf "$build/crashes/$name"
  mkdir -p "$build/corpus/$name" "$build/crashes/$name"
  seeds=()
  for dir in tests/fuzz/corpus/$name tests/fuzz/regressions/$name; do
    [ -d "$dir" ] && seeds+=("$dir")
  done
  # The first corpus directory takes the new inputs; the others are only read.
  # A fixed seed (LUM_FUZZ_SEED, 1 unless set) makes a run repeatable.
  "$build/tests/fuzz/${name}_fuzz" "$build/corpus/$name" "${seeds[@]}" \
    -seed="${LUM_FUZZ_SEED:-1}" -max_total_time="$seconds" -timeout=10 -max_len="$(max_len "$name")" \
    -artifact_prefix="$build/crashes/$name/" -print_final_stats=1 $(dictionary "$name") \
    </dev/null >"$build/$name.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  name=${targets[$i]}
  if wait "${pids[$i]}"; then
    runs=$(grep -o '^Done [0-9]* runs' "$build/$name.log" | tail -n 1 || true)
    echo "fuzz: $name: ${runs:-done}"
  else
    failed=1
    echo "fuzz: $name FAILED; the input is in $build/crashes/$name/:" >&2
    ls "$build/crashes/$name" >&2
    grep -A 30 -m 1 -E '^==[0-9]+==|runtime error|deadly signal|uncaught|timeout' "$build/$name.log" >&2 || tail -n 40 "$build/$name.log" >&2
  fi
done
exit $failed
