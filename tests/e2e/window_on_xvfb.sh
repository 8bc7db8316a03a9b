#!/usr/bin/env bash
# LUMBASIC_DISPLAY=window on a virtual X display: the window shows the
# frame buffer (its picture, read with ImageMagick's import, matches the
# screenshot lumbasic writes of the same screen), a click in it reaches
# MOUSE, keys typed in it reach the program, an idle window costs nothing
# (none of lumbasic's threads wakes), and closing it ends lumbasic as BYE
# does, with its open files written out (a script with a script's code).
set -u
lumbasic=$1
close_window=${3:-none}
for tool in Xvfb xdotool /usr/bin/import /usr/bin/compare "$close_window"; do
  command -v "$tool" >/dev/null || { echo "$tool is needed: skipped"; exit 77; }
done
work=$(mktemp -d)
xvfb_pid=""
lum_pid=""
cleanup() {
  [ -n "$lum_pid" ] && kill "$lum_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  exec 7>&- 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $1"
  [ -s "$work/stderr.log" ] && cat "$work/stderr.log"
  exit 1
}
wait_until() {  # WHAT COMMAND...: up to 20 s
  local what=$1 i
  shift
  for ((i = 0; i < 400; i++)); do
    "$@" && return 0
    sleep 0.05
  done
  fail "never $what"
}

# A display of its own: Xvfb picks the number and writes it to fd 3.
Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
wait_until "a virtual display" test -s "$work/display"
export DISPLAY=":$(cat "$work/display")"
# Leak reports of the X libraries are theirs, not ours.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

cd "$work"
mkfifo keys
LUMBASIC_DISPLAY=window LUMBASIC_SCREENSHOT="$work/shot.png" "$lumbasic" <keys >stdout.log 2>stderr.log &
lum_pid=$!
exec 7>keys
cat >&7 <<'PROGRAM'
F%=OPENOUT "DATA.TXT":PRINT#F%,"KEPT"
MODE 19:GCOL 0,40:PLOT 4,0,0:PLOT 101,159,99:GCOL 0,104:PLOT 4,160,100:PLOT 101,319,199
GCOL 0,15:PLOT 4,0,199:DRAW 319,0
REPEAT MOUSE X,Y,B:UNTIL B:PRINT#F%,STR$X+","+STR$Y+","+STR$B:A$=GET$:PRINT#F%,A$:GCOL 0,2:PLOT 4,300,180:PLOT 101,319,199:A$=GET$
PROGRAM

window=""
find_window() { window=$(xdotool search --name '^LUM BASIC$' 2>/dev/null | head -1); [ -n "$window" ]; }
wait_until "the window" find_window
# The window keeps the size the text screen gave it (720 x 400); the
# 320 x 200 picture fills it at the largest whole scale, centred. Taken
# back to one pixel in k, it is the frame buffer's picture.
k=1 left=0 top=0
shows_picture() {
  /usr/bin/import -window "$window" "$work/window.png" 2>/dev/null || return 1
  local w h
  read -r w h < <(/usr/bin/convert window.png -format '%w %h' info:)
  k=$((w / 320 < h / 200 ? w / 320 : h / 200))
  ((k >= 1)) || return 1
  left=$(((w - 320 * k) / 2)) top=$(((h - 200 * k) / 2))
  /usr/bin/convert window.png -crop "$((320 * k))x$((200 * k))+$left+$top" +repage -sample 320x200! window-small.png &&
    [ "$(/usr/bin/convert window-small.png -format '%[pixel:p{40,60}] %[pixel:p{300,150}]' info:)" = \
      "srgb(255,0,0) srgb(0,0,113)" ]
}
wait_until "the picture in the window" shows_picture
corner() { /usr/bin/convert window-small.png -format '%[pixel:p{310,190}]' info:; }
[ "$(corner)" = "srgb(0,0,113)" ] || fail "the corner is $(corner) before the key"

# A click at picture pixel 200, 50: the driver counts 640 across in mode
# 13h, so x is 400.
xdotool mousemove --window "$window" $((left + 200 * k)) $((top + 50 * k)) click 1
xdotool windowfocus --sync "$window" 2>/dev/null
xdotool type "Q"
# Once it has the key, the program fills the corner green and waits for
# another, the click and the key in its channel's buffer.
corner_green() { shows_picture && [ "$(corner)" = "srgb(0,170,0)" ]; }
wait_until "the corner drawn after the key" corner_green
# Waiting with nothing new to show, no thread wakes (the drawing may still
# be settling at first: ten seconds to fall still).
switches() { cat /proc/"$lum_pid"/task/*/status 2>/dev/null | awk '/ctxt_switches/ { n += $2 } END { print n }'; }
still=""
for _ in $(seq 10); do
  before=$(switches)
  sleep 1
  [ "$before" = "$(switches)" ] && still=yes && break
done
[ -n "$still" ] || fail "the idle window keeps waking lumbasic"
# Closing the window ends lumbasic as BYE does, the buffer written out.
"$close_window" 'LUM BASIC' || fail "no window to close"
ended() { ! kill -0 "$lum_pid" 2>/dev/null; }
wait_until "the end of lumbasic after the window closed" ended
wait "$lum_pid"
rc=$?
lum_pid=""
[ "$rc" = 28 ] || fail "closing the window ended lumbasic with $rc"
[ "$(tr '\r' ' ' <DATA.TXT)" = "KEPT 400,50,1 Q " ] || fail "DATA.TXT holds: $(od -c DATA.TXT | head -3)"

# The whole picture, pixel for pixel, against the screenshot of the same
# screen written at the end.
differing=$(/usr/bin/compare -metric AE window-small.png shot.png null: 2>&1)
[ "$differing" = 0 ] || fail "$differing pixels of the window differ from the frame buffer"

# A script whose window is closed while it runs ends as a script's end
# does (0), with its open file written out.
printf '10 F%%=OPENOUT "SCRIPT.TXT":PRINT#F%%,"RAN":PRINT "SPINS"\n20 REPEAT UNTIL 0\n' >spin.bas
LUMBASIC_DISPLAY=window "$lumbasic" spin.bas </dev/null >stdout.log 2>stderr.log &
lum_pid=$!
wait_until "the script's window" find_window
spinning() { grep -q SPINS stdout.log; }
wait_until "the script running" spinning
"$close_window" 'LUM BASIC' || fail "no script window to close"
wait_until "the end of the script after its window closed" ended
wait "$lum_pid"
rc=$?
lum_pid=""
[ "$rc" = 0 ] || fail "closing the script's window ended it with $rc"
[ "$(tr '\r' ' ' <SCRIPT.TXT)" = "RAN " ] || fail "SCRIPT.TXT holds: $(od -c SCRIPT.TXT | head -3)"
echo "PASS"
