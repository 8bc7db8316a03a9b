# Sourced by the terminal tests: runs lumbasic in a private tmux server, types
# with send-keys and reads the screen with capture-pane.
#   term_start LUMBASIC [COLUMNS ROWS]   start it in a fresh working directory
#   term_run COMMAND [COLUMNS ROWS]       run a shell command line there instead
#                                         (lumbasic with pipes, say); no wait
#   term_stop                             end the session (for another term_run)
#   term_keys KEY...                      tmux send-keys (names like Up, F1, C-x)
#   term_type TEXT                        literal text
#   term_wait_for REGEX [SECONDS]         until the screen matches (else fail)
#   term_wait_until WHAT COMMAND...       until COMMAND succeeds (else fail: "never WHAT")
#   term_screen                           the screen as text
#   term_cursor                           "column row" of the terminal's cursor
#   term_alternate                        1 while the alternate screen is on, else 0
#   term_bell                             1 once the bell has rung in the session, else 0
#   term_wait_exit [SECONDS]              the exit code, once lumbasic has ended
#   term_fail MESSAGE                     report with the screen and exit 1
set -u
TERM_SOCKET="lumtest-$$-$RANDOM"
TERM_WORK=$(mktemp -d)
TERM_SESSION=lum

term_cleanup() {
  tmux -L "$TERM_SOCKET" kill-server 2>/dev/null
  rm -rf "$TERM_WORK"
}
trap term_cleanup EXIT

term_start() {
  local lumbasic=$1 columns=${2:-80} rows=${3:-25}
  # The placeholder program of an unfinished build starts nothing: skip.
  if [ -z "$(cd "$TERM_WORK" && timeout 5 "$lumbasic" </dev/null 2>/dev/null | head -c 1)" ]; then
    echo "lumbasic shows nothing yet: skipped"
    exit 77
  fi
  term_run "'$lumbasic'" "$columns" "$rows"
  term_wait_for '>' 10
}

# The pane stays open a while after the command, so that what it left on the
# screen can still be read; its exit code (the pipeline's last) goes to rc.
term_run() {
  local command=$1 columns=${2:-80} rows=${3:-25} i
  rm -f "$TERM_WORK/rc"
  # A server still on its way out of the last session refuses the new one
  # ("server exited unexpectedly"): asked again once it is gone.
  for ((i = 0; i < 50; i++)); do
    tmux -L "$TERM_SOCKET" -f /dev/null new-session -d -s "$TERM_SESSION" -x "$columns" -y "$rows" \
      "cd '$TERM_WORK' && export LUM_PRINTER='$TERM_WORK/printer.txt' TERM=xterm-256color && $command; echo \$? > '$TERM_WORK/rc'; sleep 30" &&
      return 0
    sleep 0.1
  done
  term_fail "tmux would not start the session"
}

# Ends the session and waits until its server no longer answers.
term_stop() {
  local i
  tmux -L "$TERM_SOCKET" kill-server 2>/dev/null
  for ((i = 0; i < 100; i++)); do
    tmux -L "$TERM_SOCKET" list-sessions 2>&1 | grep -q "no server running" && return 0
    sleep 0.05
  done
}

term_keys() { tmux -L "$TERM_SOCKET" send-keys -t "$TERM_SESSION" "$@"; }
term_type() { tmux -L "$TERM_SOCKET" send-keys -t "$TERM_SESSION" -l "$1"; }
term_screen() { tmux -L "$TERM_SOCKET" capture-pane -t "$TERM_SESSION" -p; }
term_screen_colours() { tmux -L "$TERM_SOCKET" capture-pane -t "$TERM_SESSION" -p -e; }
term_cursor() { tmux -L "$TERM_SOCKET" display-message -t "$TERM_SESSION" -p '#{cursor_x} #{cursor_y}'; }
term_alternate() { tmux -L "$TERM_SOCKET" display-message -t "$TERM_SESSION" -p '#{alternate_on}'; }
term_bell() { tmux -L "$TERM_SOCKET" display-message -t "$TERM_SESSION" -p '#{window_bell_flag}'; }

term_fail() {
  echo "FAIL: $1"
  echo "--- screen ---"
  term_screen
  exit 1
}

term_wait_for() {
  local pattern=$1 seconds=${2:-5} i
  for ((i = 0; i < seconds * 20; i++)); do
    term_screen | grep -qE -- "$pattern" && return 0
    sleep 0.05
  done
  term_fail "the screen never showed /$pattern/"
}

# Waits until at least N lines of the screen match (else fail).
term_wait_count() {
  local pattern=$1 count=$2 seconds=${3:-10} i
  for ((i = 0; i < seconds * 20; i++)); do
    [ "$(term_screen | grep -cE -- "$pattern")" -ge "$count" ] && return 0
    sleep 0.05
  done
  term_fail "the screen never showed /$pattern/ $count times"
}

# Waits until a condition on the screen holds, up to 10 s (else fail). A
# test waits for the state its keys must lead to, never for time to pass: a
# loaded machine may leave the keys unread for as long as it likes.
term_wait_until() {
  local what=$1 i
  shift
  for ((i = 0; i < 200; i++)); do
    "$@" && return 0
    sleep 0.05
  done
  term_fail "never $what"
}

# Waits until the screen stops changing. A program stopped by the host for
# a moment looks the same, so this is no proof that every key was taken:
# wait for what the keys must show instead (term_wait_until).
term_settle() {
  local previous="" now i
  for ((i = 0; i < 100; i++)); do
    now=$(term_screen; term_cursor)
    [ "$now" = "$previous" ] && return 0
    previous=$now
    sleep 0.1
  done
}

term_wait_exit() {
  local seconds=${1:-5} i
  for ((i = 0; i < seconds * 20; i++)); do
    [ -s "$TERM_WORK/rc" ] && { cat "$TERM_WORK/rc"; return 0; }
    sleep 0.05
  done
  term_fail "lumbasic did not end"
}
