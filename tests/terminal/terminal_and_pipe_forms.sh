#!/usr/bin/env bash
# The four ways standard input and output can be terminals or not. Only when
# both are is the screen drawn on the alternate screen; otherwise the output
# is the pipe form (the bytes of DOS display output), even on a terminal; a
# keyboard that is a terminal is read raw whatever the output is.
. "$(dirname "$0")/terminal_lib.sh"
lumbasic=$1
term_start "$lumbasic"  # also skips an unfinished build

# 1. Both terminals: full-screen, on the alternate screen. A character the
# PC's code page lacks is refused with the bell; the others are typed.
[ "$(term_alternate)" = 1 ] || term_fail "the full-screen console is not on the alternate screen"
term_type "A"
term_wait_for '^>A$' 10
[ "$(term_bell)" = 0 ] || term_fail "the bell rang before anything was refused"
term_type "€B"
term_wait_for '^>AB$' 10
term_wait_until "the bell for the euro sign" eval '[ "$(term_bell)" = 1 ]'
term_keys C-x
term_type "BYE"
term_keys Enter
rc=$(term_wait_exit)
[ "$rc" = 28 ] || term_fail "BYE ended with $rc"
term_stop

# 2. Input piped, output on the terminal: the output stays on the user's own
# screen after the end, as plain lines.
term_run "printf 'PRINT 2+3\\n' | '$lumbasic'"
rc=$(term_wait_exit)
[ "$rc" = 28 ] || term_fail "the end of piped input ended with $rc"
[ "$(term_alternate)" = 0 ] || term_fail "piped input still took the alternate screen"
term_wait_for '^>PRINT 2\+3$' 5
term_wait_for '^         5$' 5
term_stop

# 3. Keyboard on the terminal, output into a pipe: the keys work as keys
# (Enter ends a line, Esc abandons one, the arrows and F1 copy from the
# screen the program keeps in memory), and the output is the pipe form.
term_run "{ '$lumbasic'; echo \$? > lumbasic-rc; } | tee out.txt"
term_wait_for '^>$' 10
[ "$(term_alternate)" = 0 ] || term_fail "output into a pipe took the alternate screen"
term_type 'PRINT "A"+"B"'
term_keys Enter
term_wait_for '^AB$' 10
# The bell for a refused character rings on the keyboard's terminal, not
# in the output.
term_type "😀"
term_wait_until "the bell for an emoji" eval '[ "$(term_bell)" = 1 ]'
term_type "JUNK"
term_keys Escape
term_wait_for '^Escape$' 10
# The copy cursor starts at the new prompt's first column: four rows up is
# the P of the PRINT line ("AB", ">JUNK" and "Escape" come between).
term_wait_until "a fresh prompt after Escape" eval "tail -c 1 '$TERM_WORK/out.txt' | grep -q '>'"
term_keys Up Up Up Up
for ((i = 0; i < 13; i++)); do term_keys F1; done
term_keys Enter
term_wait_count '^AB$' 2 10
term_type "BYE"
term_keys Enter
term_wait_until "lumbasic's end" test -s "$TERM_WORK/lumbasic-rc"
[ "$(cat "$TERM_WORK/lumbasic-rc")" = 28 ] || term_fail "BYE ended with $(cat "$TERM_WORK/lumbasic-rc")"
if grep -q $'[\e\a]' "$TERM_WORK/out.txt"; then term_fail "screen drawing or a bell in the piped output"; fi
grep -q $'^>BYE\r$' "$TERM_WORK/out.txt" || term_fail "the typed line was not echoed into the output"
term_stop

# 4. Neither: the output is the pipe form.
term_run "printf 'PRINT 2+3\\n' | '$lumbasic' | cat > out.txt"
rc=$(term_wait_exit)
grep -q $'^>PRINT 2+3\r$' "$TERM_WORK/out.txt" && grep -q $'^         5\r$' "$TERM_WORK/out.txt" ||
  term_fail "pipe to pipe: $(od -c "$TERM_WORK/out.txt")"
if grep -q $'\e' "$TERM_WORK/out.txt"; then term_fail "screen drawing in pipe to pipe output"; fi
