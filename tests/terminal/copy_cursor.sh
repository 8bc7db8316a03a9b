#!/usr/bin/env bash
# Screen copy editing: the arrows move a copy cursor (shown inverted) over the
# screen, F1 copies the character under it into the line.
. "$(dirname "$0")/terminal_lib.sh"
term_start "$1"

# Put "XBYE" on the screen as a line the interpreter refuses.
term_type "XBYE"
term_keys Enter
prompt_after_the_refused_line() {
  term_screen | grep -A3 '^>XBYE' | tail -n +2 | grep -qE '^> *$' && [ "$(term_cursor | cut -d' ' -f1)" = 1 ]
}
term_wait_until "a fresh prompt after the refused line" prompt_after_the_refused_line
target=$(term_screen | grep -n '^>XBYE' | head -1 | cut -d: -f1)
[ -n "$target" ] || term_fail "the typed line is not on the screen"
read -r column row < <(term_cursor)
[ "$column" = 1 ] || term_fail "the new prompt is not at column 1"

# Up to that line (the copy cursor starts at the real cursor, column 1 = X),
# one to the right, then F1 three times: B, Y, E.
ups=$((row - (target - 1)))
for ((i = 0; i < ups; i++)); do term_keys Up; done
term_keys Right
copy_cursor_shown() {
  term_screen_colours | grep -q $'\e\[[0-9;]*7m\|\e\[30;47m\|\e\[[0-9;]*30;47m\|\e\[[0-9;]*47m'
}
term_wait_until "a highlighted copy cursor on the screen" copy_cursor_shown
term_keys F1 F1 F1
bye_copied() { term_screen | sed -n "$((row + 1))p" | grep -qE '^>BYE *$'; }
term_wait_until "BYE copied into the line by F1" bye_copied

term_keys Enter
rc=$(term_wait_exit)
[ "$rc" = 28 ] || term_fail "the copied BYE ended with $rc"
