#!/usr/bin/env bash
# Remakes docs/screenshot-<lang>.png: the main window under Xvfb holding the second sample frame
# with a glowing blade drawn along its reference sketch, in Japanese (ja), English (en) or, with
# no argument, both. Run it whenever the window changes.
# Usage: scripts/screenshot.sh [ja|en]
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-}" in
  "") for lang in ja en; do bash "$0" "$lang"; done; exit 0 ;;
  ja|en) lang=$1 ;;
  *) echo "usage: $0 [ja|en]" >&2; exit 2 ;;
esac
bash scripts/setup.sh test
bash scripts/build.sh shinestroke shinestroke_e2e_check
work=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"' EXIT
cp build/src/shinestroke "$work/shinestroke"
# The name fields show names relative to the program's folder, so that no machine's path appears.
cp samples/shot002.bmp samples/ref002.bmp "$work/"
printf '[Shinestroke]\r\nInputPictureName=%s\r\nOutputPictureName=%s\r\nRefPictureName=%s\r\n' \
  "shot002.bmp" "lit002.bmp" "ref002.bmp" > "$work/shinestroke.INI"
source scripts/display.sh
start_display 1280x1024x24
(cd "$work" && XDG_STATE_HOME="$work/state" exec ./shinestroke --lang "$lang" >/dev/null 2>&1) &
pids+=($!)
focus_main_window
# Outer colour blue: right-click the blue cell of the colour grid (row 3, column 0).
xdotool mousemove --window "$window" 12 251 click 3
# The blade: a straight Shift line along the reference sketch, from the hilt upwards.
ax=100 ay=116
xdotool mousemove --window "$window" $((ax + 161)) $((ay + 87)) keydown shift mousedown 1
for s in 1 2 3 4; do
  xdotool mousemove --window "$window" $((ax + 161 + 50 * s / 4)) $((ay + 87 - 83 * s / 4))
  sleep 0.05
done
xdotool mouseup 1 keyup shift
# A spark at the tip: a small circle.
xdotool mousemove --window "$window" $((ax + 211)) $((ay + 4)) mousedown 3 mousemove --window "$window" $((ax + 215)) $((ay + 4)) mouseup 3
sleep 0.3
mkdir -p docs
build/tests/shinestroke_e2e_check grab "$window" "docs/screenshot-$lang.png"
echo "wrote docs/screenshot-$lang.png"
