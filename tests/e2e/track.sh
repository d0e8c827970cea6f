#!/usr/bin/env bash
# Pins in a real window: on the first frame of a shot whose two textured patches turn and drift,
# "ピン(&T)" (Alt+T) down and a click on each patch, then a Shift line from one to the other and
# "&N>". On the second and third frames, Ctrl+K follows the pins and moves the line with them,
# and "&N>" saves each. `shinestroke track` from the key the window saved then gives the same
# bytes for both frames, and the same pins. With TRACK_SCREENSHOT=FILE, the window on the
# second frame, its pins marked, is kept there.
# Usage: track.sh <shinestroke executable> <e2e_check executable> <make_track_shot executable>
set -euo pipefail
source "$(dirname "$0")/session.sh"
make_shot=$3
"$make_shot" --inputs "$work" 1 3
printf '[Shinestroke]\r\nInputPictureName=%s\r\nOutputPictureName=%s\r\nRefPictureName=\r\n' \
  "$work/in0001.bmp" "$work/lit0001.bmp" > "$work/shinestroke.INI"
read -r px py qx qy < <("$make_shot" --at 1)

start_program
focus_main_window

xdotool key alt+t
sleep 0.4  # the button's click is animated
xdotool mousemove --window "$window" $((ax + px)) $((ay + py)) click 1
sleep 0.2
xdotool mousemove --window "$window" $((ax + qx)) $((ay + qy)) click 1
sleep 0.2
xdotool key alt+t
sleep 0.4
shift_line "$px" "$py" "$qx" "$qy"
sleep 0.2
xdotool key alt+n
wait_for "$work/lit0001.bmp.strokes"
grep -q "^pin 1 $px.00 $py.00 1.0000 1 $px.00 $py.00\$" "$work/lit0001.bmp.strokes" ||
  { cat "$work/lit0001.bmp.strokes"; exit 1; }
sleep 0.5
xdotool key ctrl+k
sleep 0.5
if [ -n "${TRACK_SCREENSHOT:-}" ]; then "$check" grab "$window" "$TRACK_SCREENSHOT"; fi
xdotool key alt+n
wait_for "$work/lit0002.bmp.strokes"
sleep 0.5
xdotool key ctrl+k
sleep 0.5
xdotool key alt+n
wait_for "$work/lit0003.bmp.strokes"
sleep 0.3

mkdir "$work/t"
cp "$work/lit0001.bmp.strokes" "$work/t/"
env -u DISPLAY "$program" track --frames 1-3 "$work/t/lit0001.bmp" >"$work/track.out" 2>&1 ||
  { cat "$work/track.out"; exit 1; }
passed=0
for f in 2 3; do
  grep -qx "tracked-from 1 lit0001.bmp" "$work/lit000$f.bmp.strokes" ||
    { cat "$work/lit000$f.bmp.strokes"; exit 1; }
  cmp "$work/lit000$f.bmp" "$work/t/lit000$f.bmp" || { echo "frame $f differs from track's"; exit 1; }
  diff <(grep '^pin \|^line \|^circle \|^pen ' "$work/lit000$f.bmp.strokes") \
       <(grep '^pin \|^line \|^circle \|^pen ' "$work/t/lit000$f.bmp.strokes") || exit 1
  passed=$((passed + 1))
done
echo "track end-to-end: $passed passed, 0 failed"
