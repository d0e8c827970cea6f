# Sourced by the end-to-end scripts, with their arguments (<shinestroke executable> <e2e_check
# executable>): a work folder holding a copy of the program beside a settings file naming the
# first sample frame as input and out001.bmp as output, and an Xvfb display of its own.
# Everything started is killed, and the folder removed, on exit. `screen` (WxHxD), set before,
# may name another screen size than 1280x1024x24.
program=$1
check=$2
samples="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../samples" && pwd)"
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

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/display.sh"
start_display "${screen:-1280x1024x24}"

# The drawing area sits at (100, 116) of the client area: the sunken frame at (80, 96), the area
# 20 pixels inside it.
ax=100
ay=116

# Starts the program with the given arguments (its output appended to program.log); its process
# id in `pid`.
start_program() {
  "$work/shinestroke" "$@" >>"$work/program.log" 2>&1 &
  pid=$!
  pids+=($pid)
}

# A straight Shift line in drawing-area pixels, drawn with real X input in four moves.
shift_line() {
  local x0=$1 y0=$2 x1=$3 y1=$4 s
  xdotool mousemove --window "$window" $((ax + x0)) $((ay + y0)) keydown shift mousedown 1
  for s in 1 2 3 4; do
    xdotool mousemove --window "$window" $((ax + x0 + (x1 - x0) * s / 4)) $((ay + y0 + (y1 - y0) * s / 4))
    sleep 0.05
  done
  xdotool mouseup 1 keyup shift
}

# Waits up to 15 s for a file to be written; fails with the program's output otherwise.
wait_for() {
  for _ in $(seq 150); do [ -s "$1" ] && return 0; sleep 0.1; done
  echo "not written: $1"
  cat "$work/program.log"
  exit 1
}
