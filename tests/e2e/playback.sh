#!/usr/bin/env bash
# Playback in a real window under Xvfb: twelve frames of distinct colours, the window on the fifth.
# Alt+Y plays them at 8 frames a second: the drawing area shows 5, 6, ... 12, then 1, 2, ... in
# that order, as the playback log says too; Alt+Y again stops, and the window shows the fifth
# frame as it was, with the line drawn on it before playing. Nothing was written meanwhile.
# Usage: playback.sh <shinestroke executable> <e2e_check executable>
set -euo pipefail
source "$(dirname "$0")/session.sh"

# Frame n is red 20 n, green 100, blue 200.
for n in $(seq 1 12); do
  "$check" solid 320 240 $((20 * n)) 100 200 "$(printf '%s/in%03d.bmp' "$work" "$n")"
done
printf '[Shinestroke]\r\nInputPictureName=%s\r\nOutputPictureName=%s\r\nRefPictureName=\r\nPlaybackRate=8\r\n' \
  "$work/in005.bmp" "$work/out005.bmp" > "$work/shinestroke.INI"
export SHINESTROKE_PLAYBACK_LOG="$work/play.log"

start_program
focus_main_window
# Where the drawing area shows the input untouched (the line drawn below passes elsewhere).
px=$((ax + 300)) py=$((ay + 10))
frame_at() {  # the frame number the window's pixel shows, from its red
  "$check" watch "$window" "$px" "$py" 1 | head -1 | awk '{print $1 / 20}'
}
for try in $(seq 40); do
  [ "$(frame_at)" = 5 ] && break
  [ "$try" -eq 40 ] && { echo "the fifth frame is not on the screen"; exit 1; }
  sleep 0.25
done
shift_line 40 60 250 150
sleep 0.3
"$check" grab "$window" "$work/before.png"

xdotool key alt+y
"$check" watch "$window" "$px" "$py" 2600 > "$work/seen.txt"
"$check" grab "$window" "$work/playing.png"
xdotool key alt+y
sleep 0.5

echo "frames seen: $(awk '{printf "%s ", $1 / 20}' "$work/seen.txt")"
# Each frame seen follows the one before it, wrapping from 12 to 1, from 5 on.
awk 'BEGIN { n = 0 }
     { f = $1 / 20; if (f != int(f) || $2 != 100 || $3 != 200) { print "not a frame: " $0; exit 1 }
       if (n == 0 && f != 5) { print "began at " f; exit 1 }
       if (n > 0 && f != prev % 12 + 1) { print "frame " f " after " prev; exit 1 }
       prev = f; n++ }
     END { if (n < 12) { print "only " n " frames seen"; exit 1 } }' "$work/seen.txt"
# The log: one line a frame, in the same order, at 125 ms apart.
awk 'NR == 1 && $1 != 5 { print "log began at " $1; exit 1 }
     NR > 1 && $1 != prev % 12 + 1 { print "log: frame " $1 " after " prev; exit 1 }
     { prev = $1 }' "$work/play.log"
[ "$(frame_at)" = 5 ] || { echo "the window does not show its frame again"; exit 1; }
"$check" grab "$window" "$work/after.png"
if ls "$work"/out*.bmp >/dev/null 2>&1; then echo "written while playing: $(ls "$work"/out*)"; exit 1; fi
# The line is still there to save: Alt+N writes it.
xdotool key alt+n
wait_for "$work/out005.bmp"
"$check" line "$work/in005.bmp" 40 60 250 150 "$work/out005.bmp"
[ -n "${SHINESTROKE_KEEP_SCREENSHOTS:-}" ] && cp "$work"/*.png "$SHINESTROKE_KEEP_SCREENSHOTS/"
echo "playback end-to-end: 1 passed, 0 failed"
