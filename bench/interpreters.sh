# How each interpreter runs a benchmark program; sourced by run.sh, check.sh
# and scaling.sh. Every run_* function runs one program in the current
# directory with standard output into the file named by its second argument.
#
# lumbasic reads the listing as typed lines and then RUN; what it printed
# after the echoed ">RUN" line, less the prompt it comes back to, is the
# program's output. LUM_LISTING=file switches to handing the listing over as
# a file (lumbasic PROGRAM.bas), once lumbasic reads text listings; nothing
# else needs to change.
LUM_LISTING=${LUM_LISTING:-typed}
YABASIC=${YABASIC:-yabasic}
LUA=${LUA:-lua5.4}
# Debian's interpreter, not whatever python3 comes first on PATH.
PYTHON=${PYTHON:-/usr/bin/python3}
# A program that hangs is stopped after this many seconds (its output then
# differs from its twin's).
BENCH_TIMEOUT=${BENCH_TIMEOUT:-120}

# run_lumbasic LUMBASIC PROGRAM.bas RAW_OUTPUT [EXTRA_LINES]
# EXTRA_LINES are typed after the listing, before RUN: a line with the
# number of one in the listing replaces it (the small sizes of check.sh).
run_lumbasic() {
  local extra=${4:-} status=0 clean=28  # the end of piped input ends as BYE does
  if [ "$LUM_LISTING" = file ] && [ -z "$extra" ]; then
    clean=0
    timeout "$BENCH_TIMEOUT" "$1" "$2" >"$3" 2>&1 </dev/null || status=$?
  else
    { cat "$2"; [ -z "$extra" ] || printf '%s\n' "$extra"; echo RUN; } | timeout "$BENCH_TIMEOUT" "$1" >"$3" 2>&1 || status=$?
  fi
  # A run cut short (the time limit, a signal from outside, a crash) says so
  # at the end of its output, where the comparison with the twin shows why:
  # its output alone looks like a program that printed nothing.
  [ "$status" = "$clean" ] || echo "lumbasic: exit status $status" >>"$3"
}

# lumbasic_output RAW: the program's own output, from a run_lumbasic file.
lumbasic_output() {
  if [ "$LUM_LISTING" = file ]; then
    tr -d '\r' <"$1"
  else
    tr -d '\r' <"$1" | sed -n '/^>RUN$/,$p' | sed '1d' | sed '${/^>$/d}'
  fi
}

run_yabasic() { timeout "$BENCH_TIMEOUT" "$YABASIC" "$1" >"$2" 2>&1 </dev/null || true; }
run_lua() { timeout "$BENCH_TIMEOUT" "$LUA" "$1" >"$2" 2>&1 </dev/null || true; }
run_python() { timeout "$BENCH_TIMEOUT" "$PYTHON" "$1" >"$2" 2>&1 </dev/null || true; }

# Microseconds since the epoch, without starting a process.
now_us() { local t=$EPOCHREALTIME; echo "${t/./}"; }
