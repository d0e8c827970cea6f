#!/usr/bin/env bash
# The real program in a real window under Xvfb: it restores a 320 x 240 input named in the
# settings file beside the executable, shows it pixel for pixel, takes a straight Shift line drawn
# with real X input, and writes the expected output on the "&N>" accelerator.
# Usage: e2e.sh <shinestroke executable> <e2e_check executable>
set -euo pipefail
source "$(dirname "$0")/session.sh"

start_program
focus_main_window
echo "window $window: checking the restored picture"
# The first paint may still be on its way on a busy machine: look again for a few seconds.
for try in $(seq 40); do
  if "$check" screen "$window" "$ax" "$ay" "$work/in001.bmp" >"$work/screen.txt"; then break; fi
  [ "$try" -eq 40 ] && { cat "$work/screen.txt"; exit 1; }
  sleep 0.25
done
cat "$work/screen.txt"

x0=40 y0=60 x1=250 y1=150
shift_line "$x0" "$y0" "$x1" "$y1"
sleep 0.2
xdotool key alt+n

wait_for "$work/out001.bmp"
echo "checking the written output"
"$check" line "$work/in001.bmp" "$x0" "$y0" "$x1" "$y1" "$work/out001.bmp"
echo "end-to-end: 1 passed, 0 failed"
