#!/usr/bin/env bash
# The real program in a real window under Xvfb: it restores a 320 x 240 input named in the
# settings file beside the executable, shows it pixel for pixel, takes a straight Shift line drawn
# with real X input, and writes the expected output on the "&N>" accelerator.
# Usage: e2e.sh <shinestroke executable> <e2e_check executable>
set -euo pipefail
program=$1
check=$2
here=$(cd "$(dirname "$0")" && pwd)
samples="$here/../../samples"
source "$here/session.sh"

"$work/shinestroke" >"$work/program.log" 2>&1 &
pids+=($!)
window=$(timeout 20 xdotool search --sync --name '^Shinestroke Version 1.0e-33$' | head -1)
sleep 0.5
xdotool windowfocus --sync "$window"

# The drawing area sits at (100, 116) of the client area: the sunken frame at (80, 96), the area
# 20 pixels inside it.
ax=100
ay=116
echo "window $window: checking the restored picture"
# The first paint may still be on its way on a busy machine: look again for a few seconds.
for try in $(seq 40); do
  if "$check" screen "$window" "$ax" "$ay" "$work/in001.bmp" >"$work/screen.txt"; then break; fi
  [ "$try" -eq 40 ] && { cat "$work/screen.txt"; exit 1; }
  sleep 0.25
done
cat "$work/screen.txt"

x0=40 y0=60 x1=250 y1=150
xdotool mousemove --window "$window" $((ax + x0)) $((ay + y0))
xdotool keydown shift
xdotool mousedown 1
for s in 1 2 3 4; do
  xdotool mousemove --window "$window" $((ax + x0 + (x1 - x0) * s / 4)) $((ay + y0 + (y1 - y0) * s / 4))
  sleep 0.05
done
xdotool mouseup 1
xdotool keyup shift
sleep 0.2
xdotool key alt+n

for _ in $(seq 150); do [ -s "$work/out001.bmp" ] && break; sleep 0.1; done
[ -s "$work/out001.bmp" ] || { echo "no output written"; cat "$work/program.log"; exit 1; }
echo "checking the written output"
"$check" line "$work/in001.bmp" "$x0" "$y0" "$x1" "$y1" "$work/out001.bmp"
echo "end-to-end: 1 passed, 0 failed"
