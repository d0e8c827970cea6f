#!/usr/bin/env bash
# In-betweening in a real window: a Shift line on the first frame and "&N>"; "&N>" again past the
# second; another line on the third and "<&B" back to the second. There "中割(&I)" by its
# accelerator and "&N>": the second output is its input plus the line whose ends are
# Round(P + (Q - P) t) with t = 1/2, and its stroke file records its keys.
# Usage: inbetween.sh <shinestroke executable> <e2e_check executable>
set -euo pipefail
source "$(dirname "$0")/session.sh"
cp "$samples/shot002.bmp" "$work/in002.bmp"
cp "$samples/shot003.bmp" "$work/in003.bmp"

start_program
focus_main_window

# The first key, then past the second frame to the third.
shift_line 40 60 250 150
sleep 0.2
xdotool key alt+n
wait_for "$work/out001.bmp.strokes"
sleep 0.5
xdotool key alt+n
wait_for "$work/out002.bmp"
sleep 0.5
# The second key, saved by the step back.
shift_line 60 41 200 180
sleep 0.2
xdotool key alt+b
wait_for "$work/out003.bmp.strokes"
sleep 0.5

xdotool key alt+i
sleep 0.3
rm "$work/out002.bmp"
xdotool key alt+n
wait_for "$work/out002.bmp.strokes"
grep -q '^inbetween 1 2 3$' "$work/out002.bmp.strokes" || { cat "$work/out002.bmp.strokes"; exit 1; }
# The rule, in double precision, rounded half to even (printf's rounding).
read -r x0 y0 x1 y1 < <(awk 'BEGIN { t = (2 - 1) / (3 - 1);
  printf "%.0f %.0f %.0f %.0f\n", 40 + (60 - 40) * t, 60 + (41 - 60) * t,
                                  250 + (200 - 250) * t, 150 + (180 - 150) * t }')
echo "checking the in-between: a line from ($x0, $y0) to ($x1, $y1)"
"$check" line "$work/in002.bmp" "$x0" "$y0" "$x1" "$y1" "$work/out002.bmp"
echo "in-between end-to-end: 1 passed, 0 failed"
