#!/usr/bin/env bash
# A crash loses no stroke: the real program under Xvfb draws a straight Shift line, is killed
# with SIGKILL, and is started again. The restore question appears; Yes (Enter, the default)
# brings the line back, and "&N>" then writes exactly what an uninterrupted run writes.
# Usage: crash.sh <shinestroke executable> <e2e_check executable>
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
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done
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
export XDG_STATE_HOME="$work/state"
unset QT_QPA_PLATFORM

start() {
  "$work/shinestroke" >>"$work/program.log" 2>&1 &
  pid=$!
  pids+=($pid)
}

start
window=$(timeout 20 xdotool search --sync --name '^Shinestroke Version 1.0e-33$' | head -1)
sleep 0.5
xdotool windowfocus --sync "$window"
ax=100 ay=116 x0=40 y0=60 x1=250 y1=150
xdotool mousemove --window "$window" $((ax + x0)) $((ay + y0)) keydown shift mousedown 1
for s in 1 2 3 4; do
  xdotool mousemove --window "$window" $((ax + x0 + (x1 - x0) * s / 4)) $((ay + y0 + (y1 - y0) * s / 4))
  sleep 0.05
done
xdotool mouseup 1 keyup shift
# The gesture's entry is in the journal once the release has been handled.
for _ in $(seq 100); do grep -qs '^line ' "$work"/state/shinestroke/journal-*.log && break; sleep 0.1; done
grep -qs '^line ' "$work"/state/shinestroke/journal-*.log || { echo "nothing journalled"; exit 1; }
kill -9 "$pid"
wait "$pid" 2>/dev/null || true
echo "killed with the line drawn and not saved"

start
question=$(timeout 20 xdotool search --sync --onlyvisible --name '^確認$' | head -1)
echo "restore question shown: window $question"
sleep 0.3
xdotool windowfocus --sync "$question"
xdotool key Return
window=$(timeout 20 xdotool search --sync --name '^Shinestroke Version 1.0e-33$' | head -1)
sleep 0.5
xdotool windowfocus --sync "$window"
xdotool key alt+n
for _ in $(seq 150); do [ -s "$work/out001.bmp" ] && break; sleep 0.1; done
[ -s "$work/out001.bmp" ] || { echo "no output written"; cat "$work/program.log"; exit 1; }
"$check" line "$work/in001.bmp" "$x0" "$y0" "$x1" "$y1" "$work/out001.bmp"
echo "crash: 1 passed, 0 failed"
