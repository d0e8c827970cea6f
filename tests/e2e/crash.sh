#!/usr/bin/env bash
# A crash loses no stroke, wherever the frame came from: the real program under Xvfb draws a
# straight Shift line on a frame loaded by one route (the settings' frame, after a step, the
# command line, the input dialog), is killed with SIGKILL, and is started again the same way.
# The recovery window lists the frame; "復元(&R)" (Return, the default) brings its names and the
# line back, and "&N>" then writes exactly what an uninterrupted run writes. "後で(&L)" keeps the
# journal for the next start, which lists it again; "破棄(&D)" removes it.
# Usage: crash.sh <shinestroke executable> <e2e_check executable>
set -euo pipefail
source "$(dirname "$0")/session.sh"
cp "$samples/shot002.bmp" "$work/in002.bmp"
cp "$samples/shot003.bmp" "$work/in003.bmp"
cp "$samples/shot003.bmp" "$work/in004.bmp"
journals="$work/state/shinestroke"
x0=40 y0=60 x1=250 y1=150
passed=0

# Draws the line, waits until the journal holds it, and kills the program.
draw_and_kill() {
  shift_line "$x0" "$y0" "$x1" "$y1"
  for _ in $(seq 100); do grep -qs '^line ' "$journals"/journal-*.log && break; sleep 0.1; done
  grep -qs '^line ' "$journals"/journal-*.log || { echo "nothing journalled"; exit 1; }
  kill -9 "$pid"
  wait "$pid" 2>/dev/null || true
}

# Waits for the recovery window and answers it with a key; its id in `recovery`.
answer_recovery() {
  recovery=$(timeout 20 xdotool search --sync --onlyvisible --name '^描画の復元$' | head -1)
  sleep 0.3
  xdotool windowfocus --sync "$recovery"
  xdotool key "$1"
  sleep 0.3
}

# Journals holding a drawn line, of programs that are gone or not.
lined_journals() { grep -ls '^line ' "$journals"/journal-*.log 2>/dev/null | wc -l; }

# 1. The settings' frame; Restore.
start_program
focus_main_window
draw_and_kill
start_program
answer_recovery Return
focus_main_window
xdotool key alt+n
wait_for "$work/out001.bmp"
"$check" line "$work/in001.bmp" "$x0" "$y0" "$x1" "$y1" "$work/out001.bmp"
passed=$((passed + 1))
kill "$pid"; wait "$pid" 2>/dev/null || true

# 2. After a step: frame 002 drawn; the restore opens frame 002 with its names.
rm -f "$work/out00"*
start_program
focus_main_window
xdotool key alt+n
wait_for "$work/out001.bmp"
sleep 0.5
draw_and_kill
start_program
answer_recovery Return
focus_main_window
xdotool key alt+n
wait_for "$work/out002.bmp"
"$check" line "$work/in002.bmp" "$x0" "$y0" "$x1" "$y1" "$work/out002.bmp"
passed=$((passed + 1))
kill "$pid"; wait "$pid" 2>/dev/null || true

# 3. The command line, as the menu entry runs it: the restore survives the picture named there.
# The frame is lit in place; its original is kept beside it.
start_program "$work/in003.bmp"
focus_main_window
draw_and_kill
start_program "$work/in003.bmp"
answer_recovery Return
focus_main_window
xdotool key alt+n
wait_for "$work/in003.bmp.strokes"
"$check" line "$work/in003.bmp.~1~" "$x0" "$y0" "$x1" "$y1" "$work/in003.bmp"
passed=$((passed + 1))
kill "$pid"; wait "$pid" 2>/dev/null || true

# 4. The input dialog; Later keeps the journal, the next start lists it again, Discard removes it.
rm -f "$work/out00"*
start_program
focus_main_window
width=$(xdotool getwindowgeometry --shell "$window" | sed -n 's/^WIDTH=//p')
xdotool mousemove --window "$window" $((width - 89 + 16)) 36 click 1
sleep 1
xdotool key ctrl+a
xdotool type --delay 5 "$work/in002.bmp"
xdotool key Return
sleep 0.8
draw_and_kill
grep -qs "^frame .*/in002.bmp\$" "$journals"/journal-*.log || { echo "the dialog did not open"; exit 1; }
start_program
answer_recovery alt+l
focus_main_window
[ "$(lined_journals)" = 1 ] || { echo "Later did not keep the journal"; exit 1; }
kill "$pid"; wait "$pid" 2>/dev/null || true
start_program
answer_recovery alt+d
focus_main_window
sleep 0.5
[ "$(lined_journals)" = 0 ] || { echo "Discard did not remove the journal"; exit 1; }
passed=$((passed + 1))
kill "$pid"; wait "$pid" 2>/dev/null || true
echo "crash: $passed passed, 0 failed"
