#!/usr/bin/env bash
# Editing after the fact in a real window: three Shift lines drawn; "選択(&S)" (Alt+S) down, the
# middle line selected with a click on it, Delete, and "&N>": the saved picture is the input with
# the first and third lines alone.
# Usage: select.sh <shinestroke executable> <e2e_check executable>
set -euo pipefail
source "$(dirname "$0")/session.sh"
cp "$samples/shot002.bmp" "$work/in002.bmp"

start_program
focus_main_window

shift_line 20 40 260 60
sleep 0.2
shift_line 20 100 260 120
sleep 0.2
shift_line 20 160 260 180
sleep 0.2
xdotool key alt+s
sleep 0.4  # the button's click is animated
# A click on the middle line, half-way along it.
xdotool mousemove --window "$window" $((ax + 140)) $((ay + 110)) click 1
sleep 0.3
xdotool key Delete
sleep 0.3
xdotool key alt+n
wait_for "$work/out001.bmp.strokes"
grep -q '^erase 1 1$' "$work/out001.bmp.strokes" || { cat "$work/out001.bmp.strokes"; exit 1; }
echo "checking the output: the first and third lines alone"
"$check" lines "$work/in001.bmp" "$work/out001.bmp" 20 40 260 60 20 160 260 180
echo "select end-to-end: 1 passed, 0 failed"
