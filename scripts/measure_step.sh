#!/usr/bin/env bash
# Measures "N>" (Alt+N) in a real window under Xvfb: the time from the key press reaching the
# program to the next 3840 x 2160 frame painted on the screen, at zoom 1 and at zoom 0.5, each
# beside the disk's floor (FileRoundTrip/4K: writing and syncing the bytes of one frame, then
# reading one) measured in the same folder. The Xvfb screen is 4096 x 2400, so the window of a
# 4K frame at zoom 1 (3974 x 2326) fits it whole and nothing scrolls.
# Usage: scripts/measure_step.sh [steps per zoom, default 7]
set -euo pipefail
cd "$(dirname "$0")/.."
steps=${1:-7}
bash scripts/setup.sh bench
for tool in xdotool; do
  command -v "$tool" >/dev/null || { echo "needs $tool (scripts/setup.sh test)"; exit 1; }
done
bash scripts/build.sh shinestroke shinestroke_bench
# A folder on the disk, not in memory: the step syncs what it writes.
work=$(mktemp -d -p "${SHINESTROKE_BENCH_DIR:-/var/tmp}" shinestroke-step-XXXXXX)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"' EXIT
source scripts/display.sh
start_display 4096x2400x24
cp build/src/shinestroke "$work/shinestroke"

# Numbered 3840 x 2160 24-bit BMPs: one written, then copied for every frame stepped to.
frames=$((2 * steps + 2))
python3 - "$work/in0001.bmp" <<'PY'
import struct, sys
w, h = 3840, 2160
row = bytes(((x * 255 // w) + k) & 255 for x in range(w) for k in (0, 85, 170))
data = b"".join(row[(y % 97) * 3:] + row[:(y % 97) * 3] for y in range(h))
with open(sys.argv[1], "wb") as f:
    f.write(struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54))
    f.write(struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0))
    f.write(data)
PY
for i in $(seq 2 "$frames"); do cp "$work/in0001.bmp" "$(printf '%s/in%04d.bmp' "$work" "$i")"; done
sync
printf '[Shinestroke]\r\nInputPictureName=%s\r\nOutputPictureName=%s\r\nRefPictureName=\r\n' \
  "$work/in0001.bmp" "$work/out0001.bmp" > "$work/shinestroke.INI"

SHINESTROKE_STEP_PROBE=1 "$work/shinestroke" >"$work/probe.log" 2>&1 &
pids+=($!)
focus_main_window
sleep 2  # the first 4K frame on the screen

step_times() {  # presses Alt+N $1 times, a second apart, and prints the probe's new lines
  local before
  before=$(grep -c '^step' "$work/probe.log" || true)
  for _ in $(seq "$1"); do
    xdotool key alt+n
    sleep 1
  done
  grep '^step' "$work/probe.log" | tail -n +"$((before + 1))" | awk '{print $2}'
}
median() { sort -n | awk '{v[NR] = $1} END {if (NR == 0) print 0; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

zoom1=$(step_times "$steps")
xdotool key alt+minus  # "/2(&-)": zoom 0.5
sleep 1
zoom05=$(step_times "$steps")
grep '^paints on Alt' "$work/probe.log" | sort | uniq -c | sed 's/^/  /' || true
kill "${pids[-1]}" 2>/dev/null || true

floor=$(SHINESTROKE_BENCH_DIR="$work" build/bench/shinestroke_bench \
          --benchmark_filter='^FileRoundTrip/4K$' --benchmark_repetitions=5 \
          --benchmark_report_aggregates_only=true 2>/dev/null | sed 's/\x1b\[[0-9;]*m//g' |
        awk '$1 == "FileRoundTrip/4K_median" {print $2}')
report() {
  local label=$1 times=$2 m
  m=$(echo "$times" | median)
  printf '%-8s median %7.1f ms   I/O floor %6.1f ms   ratio %5.2f   (goal <= 2.50)   runs: %s\n' \
    "$label" "$m" "$floor" "$(awk -v a="$m" -v b="$floor" 'BEGIN {print a / b}')" "$(echo $times)"
}
echo "Alt+N to the next 4K frame on the screen (Xvfb 4096x2400, nothing scrolled):"
report "zoom 1" "$zoom1"
report "zoom 0.5" "$zoom05"
