#!/usr/bin/env bash
# Writing on in a real window: a Shift line drawn, "選択(&S)" (Alt+S) down, the line selected with
# a click, "表示 終" set to 50 under the drawing, and "&N>": the saved picture is the input with
# the line drawn from its start to its middle alone.
# Usage: reveal.sh <shinestroke executable> <e2e_check executable>
set -euo pipefail
source "$(dirname "$0")/session.sh"
cp "$samples/shot002.bmp" "$work/in002.bmp"

start_program
focus_main_window

shift_line 20 40 260 60
sleep 0.2
xdotool key alt+s
sleep 0.4  # the button's click is animated, and the row of the reveal's fields shows
xdotool mousemove --window "$window" $((ax + 140)) $((ay + 50)) click 1
sleep 0.3
# "表示 終": the second field of the row under the 320 x 240 frame.
xdotool mousemove --window "$window" $((ax - 20 + 188)) $((ay + 240 + 35)) click 1
sleep 0.2
xdotool key End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
xdotool type 50
xdotool key Return
sleep 0.3
xdotool key alt+n
wait_for "$work/out001.bmp.strokes"
grep -q '^reveal 1 0 0 5000$' "$work/out001.bmp.strokes" || { cat "$work/out001.bmp.strokes"; exit 1; }
echo "checking the output: the line from its start to its middle"
"$check" lines "$work/in001.bmp" "$work/out001.bmp" 20 40 140 50
echo "reveal end-to-end: 1 passed, 0 failed"
