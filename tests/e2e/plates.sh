#!/usr/bin/env bash
# No route overwrites a plate, tried as a new user would: shot001.bmp opened from the command
# line (as a file manager opens it, so the frame is lit in place: output = input), a blade drawn,
# "&N>" four times, a blade on frame 005 and "&N>"; then, in that folder, `shinestroke inbetween
# shot001.bmp shot005.bmp` with relative names, twice. The plates 002 to 004 are kept as
# shotNNN.bmp.~1~ byte for byte at the first run, and the second run (and a render) writes the
# bytes the first wrote.
# Usage: plates.sh <shinestroke executable> <e2e_check executable>
set -euo pipefail
source "$(dirname "$0")/session.sh"
cp "$(dirname "$program")/shinestroke-render" "$work/"
mkdir -p "$work/cut" "$work/plates"
for n in 1 2 3 4 5; do
  cp "$samples/shot00$(( (n - 1) % 3 + 1 )).bmp" "$work/cut/shot00$n.bmp"
  cp "$work/cut/shot00$n.bmp" "$work/plates/"
done

start_program "$work/cut/shot001.bmp"
focus_main_window
shift_line 40 60 250 150
sleep 0.2
xdotool key alt+n
wait_for "$work/cut/shot001.bmp.strokes"
for n in 2 3 4; do
  sleep 0.8
  xdotool key alt+n  # nothing drawn: the plate stays as it is, and the names step
done
sleep 0.8
sleep 0.5
shift_line 60 41 200 180
sleep 0.2
xdotool key alt+n
wait_for "$work/cut/shot005.bmp.strokes"
sleep 0.3
kill "$pid"

cmp "$work/cut/shot001.bmp.~1~" "$work/plates/shot001.bmp"
for n in 2 3 4; do cmp "$work/cut/shot00$n.bmp" "$work/plates/shot00$n.bmp"; done
cmp "$work/cut/shot005.bmp.~1~" "$work/plates/shot005.bmp"
cd "$work/cut"
run() { env -u DISPLAY LANGUAGE= LC_ALL= LC_MESSAGES= LANG=en_GB.UTF-8 "$work/shinestroke" "$@"; }
run inbetween shot001.bmp shot005.bmp | grep -qx '3 written, 0 failed'
mkdir "$work/first"
for n in 2 3 4; do
  cmp "shot00$n.bmp.~1~" "$work/plates/shot00$n.bmp"
  if cmp -s "shot00$n.bmp" "$work/plates/shot00$n.bmp"; then
    echo "shot00$n.bmp was not lit"
    exit 1
  fi
  cp "shot00$n.bmp" "$work/first/"
done
run inbetween shot001.bmp shot005.bmp | grep -qx '3 written, 0 failed'
run render shot003.bmp | grep -qx '1 rendered, 0 failed'
for n in 2 3 4; do
  cmp "shot00$n.bmp" "$work/first/shot00$n.bmp"
  [ ! -e "shot00$n.bmp.~2~" ] || { echo "shot00$n.bmp kept twice"; exit 1; }
done
echo "plates end-to-end: 1 passed, 0 failed"
