#!/usr/bin/env bash
# A crash loses no stroke: the real program under Xvfb draws a straight Shift line, is killed
# with SIGKILL, and is started again. The restore question appears; Yes (Enter, the default)
# brings the line back, and "&N>" then writes exactly what an uninterrupted run writes.
# Usage: crash.sh <shinestroke executable> <e2e_check executable>
set -euo pipefail
source "$(dirname "$0")/session.sh"

start_program
focus_main_window
x0=40 y0=60 x1=250 y1=150
shift_line "$x0" "$y0" "$x1" "$y1"
# The gesture's entry is in the journal once the release has been handled.
for _ in $(seq 100); do grep -qs '^line ' "$work"/state/shinestroke/journal-*.log && break; sleep 0.1; done
grep -qs '^line ' "$work"/state/shinestroke/journal-*.log || { echo "nothing journalled"; exit 1; }
kill -9 "$pid"
wait "$pid" 2>/dev/null || true
echo "killed with the line drawn and not saved"

start_program
question=$(timeout 20 xdotool search --sync --onlyvisible --name '^確認$' | head -1)
echo "restore question shown: window $question"
sleep 0.3
xdotool windowfocus --sync "$question"
xdotool key Return
focus_main_window
xdotool key alt+n
wait_for "$work/out001.bmp"
"$check" line "$work/in001.bmp" "$x0" "$y0" "$x1" "$y1" "$work/out001.bmp"
echo "crash: 1 passed, 0 failed"
