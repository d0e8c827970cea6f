#!/usr/bin/env bash
# A picture larger than the screen, in a real window under Xvfb: the window keeps to a 640 x 480
# screen and its drawing area scrolls. The wheel scrolls it down and Shift + wheel to the right
# (real X wheel buttons), a straight Shift line is drawn in the part scrolled to, and "&N>"
# writes the output, which must hold the line where the picture was scrolled to.
# Usage: scroll.sh <shinestroke executable> <e2e_check executable>
set -euo pipefail
screen=640x480x24
source "$(dirname "$0")/session.sh"

"$check" picture 800 600 "$work/in001.bmp"
start_program
focus_main_window

# The window asked for is 934 x 766: it must have come down to the screen.
for try in $(seq 40); do
  eval "$(xdotool getwindowgeometry --shell "$window")"
  [ "$WIDTH" -le 640 ] && [ "$HEIGHT" -le 480 ] && break
  [ "$try" -eq 40 ] && { echo "window is ${WIDTH}x${HEIGHT} on a 640x480 screen"; exit 1; }
  sleep 0.25
done
echo "window ${WIDTH}x${HEIGHT} at ($X, $Y)"

xdotool mousemove --window "$window" $((ax + 50)) $((ay + 50))
sleep 0.2
# Each notch scrolls 60 pixels: three down, then two to the right with Shift.
xdotool click --delay 50 --repeat 3 5
xdotool keydown shift
xdotool click --delay 50 --repeat 2 5
xdotool keyup shift
sleep 0.3
sx=120 sy=180

x0=40 y0=60 x1=250 y1=150
shift_line "$x0" "$y0" "$x1" "$y1"
sleep 0.2
xdotool key alt+n

wait_for "$work/out001.bmp"
echo "checking the written output: the line at ($((sx + x0)), $((sy + y0)))-($((sx + x1)), $((sy + y1)))"
"$check" line "$work/in001.bmp" $((sx + x0)) $((sy + y0)) $((sx + x1)) $((sy + y1)) "$work/out001.bmp"
echo "scrolled end-to-end: 1 passed, 0 failed"
