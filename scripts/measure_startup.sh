#!/usr/bin/env bash
# Measures start-up under Xvfb: time from process start to the drawing area's first paint, and
# peak memory, with no picture and restoring a 3840 x 2160 input and reference.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh bench
bash scripts/build.sh shinestroke
work=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"' EXIT
source scripts/display.sh
start_display 4096x2400x24
cp build/src/shinestroke "$work/shinestroke"

# A 3840 x 2160 24-bit BMP of a gradient (written once, then copied for the reference).
python3 - "$work/big001.bmp" <<'PY'
import struct, sys
w, h = 3840, 2160
row = bytes((x * 255 // w) for x in range(w)) * 3
row = row[: w * 3]
data = row * h
with open(sys.argv[1], "wb") as f:
    f.write(struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54))
    f.write(struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0))
    f.write(data)
PY
cp "$work/big001.bmp" "$work/ref001.bmp"

run() {
  local label=$1
  for i in 1 2 3; do
    /usr/bin/time -f "%M" -o "$work/rss" env SHINESTROKE_STARTUP_PROBE=1 "$work/shinestroke" 2>/dev/null | tr '\n' ' '
    echo "peak $(( $(cat "$work/rss") / 1024 )) MB  ($label, run $i)"
  done
}
rm -f "$work/shinestroke.INI"
run "no picture"
printf '[Shinestroke]\r\nInputPictureName=%s\r\nOutputPictureName=%s\r\nRefPictureName=%s\r\n' \
  "$work/big001.bmp" "$work/out001.bmp" "$work/ref001.bmp" > "$work/shinestroke.INI"
run "4K input and reference"
echo "four 3840x2160 layers: $(( 4 * 3840 * 2160 * 3 / 1048576 )) MB"
