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
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

cp "$program" "$work/shinestroke"
cp "$samples/shot001.bmp" "$work/in001.bmp"
printf '[Shinestroke]\r\nInputPictureName=%s\r\nOutputPictureName=%s\r\nRefPictureName=\r\n' \
  "$work/in001.bmp" "$work/out001.bmp" > "$work/shinestroke.INI"

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
# The stroke journal of a program this script kills stays in the script's own folder.
export XDG_STATE_HOME="$work/state"
unset QT_QPA_PLATFORM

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
