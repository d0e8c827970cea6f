#!/usr/bin/env bash
# Drawing across frames in a real window: a Shift line on the first frame and "&N>". On the
# second, Ctrl+K carries the line over and the "移動(&M)" button and a drag move it; then, typed
# while the thickness edit has the focus, Ctrl+Z twice and Ctrl+Y once take back the move and
# the line and bring the line back: the second output is its input plus the line where it was.
# On the third, the line carried and moved 5 right and 3 up is saved so.
# Usage: animation.sh <shinestroke executable> <e2e_check executable>
set -euo pipefail
source "$(dirname "$0")/session.sh"
cp "$samples/shot002.bmp" "$work/in002.bmp"
cp "$samples/shot003.bmp" "$work/in003.bmp"
cp "$samples/shot003.bmp" "$work/in004.bmp"

start_program
focus_main_window

x0=40 y0=60 x1=250 y1=150
shift_line "$x0" "$y0" "$x1" "$y1"
sleep 0.2
xdotool key alt+n
wait_for "$work/out001.bmp.strokes"
sleep 0.5

carry_and_move() {
  xdotool key ctrl+k
  sleep 0.3
  xdotool key alt+m
  sleep 0.4  # the button's click is animated
  xdotool mousemove --window "$window" $((ax + 100)) $((ay + 100)) mousedown 1
  for s in 1 2 3 4 5; do
    xdotool mousemove --window "$window" $((ax + 100 + s)) $((ay + 100 - 3 * s / 5))
    sleep 0.05
  done
  xdotool mouseup 1
  sleep 0.2
  xdotool key alt+m
  sleep 0.4
}

carry_and_move
# The thickness edit takes the focus and some typing; the keys still act on the drawing.
xdotool mousemove --window "$window" 30 128 click 1
xdotool key ctrl+a type 9
xdotool key Return ctrl+z ctrl+z ctrl+y
sleep 0.3
xdotool key alt+n
wait_for "$work/out002.bmp.strokes"
if grep -q '^move' "$work/out002.bmp.strokes"; then cat "$work/out002.bmp.strokes"; exit 1; fi
echo "checking the second output: the first frame's line carried, its move taken back"
"$check" line "$work/in002.bmp" "$x0" "$y0" "$x1" "$y1" "$work/out002.bmp"

sleep 0.5
carry_and_move
xdotool key alt+n
wait_for "$work/out003.bmp.strokes"
grep -q '^move 1 5 -3$' "$work/out003.bmp.strokes" || { cat "$work/out003.bmp.strokes"; exit 1; }
echo "checking the third output: the line carried, 5 right and 3 up"
"$check" line "$work/in003.bmp" $((x0 + 5)) $((y0 - 3)) $((x1 + 5)) $((y1 - 3)) "$work/out003.bmp"
echo "animation end-to-end: 2 passed, 0 failed"
