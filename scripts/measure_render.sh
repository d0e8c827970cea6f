#!/usr/bin/env bash
# Measures `shinestroke render` with the real program on a shot of 1920 x 1080 BMP frames on the
# disk (SHINESTROKE_BENCH_DIR, else /var/tmp; every output is synced): frames per second with
# --jobs 1 and --jobs 2, each run twice after a first run that only warms the files up. The
# disk's own floor for such a shot is the benchmark FileRoundTripShot4K (scripts/bench.sh).
# Usage: scripts/measure_render.sh [frames, default 240] [strokes per frame, default 200]
set -euo pipefail
cd "$(dirname "$0")/.."
frames=${1:-240}
entries=${2:-200}
bash scripts/build.sh shinestroke shinestroke-render shinestroke_make_shot
work=$(mktemp -d -p "${SHINESTROKE_BENCH_DIR:-/var/tmp}" shinestroke-render-XXXXXX)
trap 'rm -rf "$work"' EXIT
build/tests/shinestroke_make_shot "$work" 1 "$frames" 1920 1080 "$entries"
sync

# Seconds since the epoch, to the millisecond.
now() { date +%s.%N; }
# fps <seconds>: frames per second for the shot.
fps() { awk -v n="$frames" -v s="$1" 'BEGIN { printf "%.1f", n / s }'; }

echo "$frames frames of 1920 x 1080, $entries strokes each, in $work ($(nproc) cores)"
build/src/shinestroke render --frames 1-"$frames" "$work/lit0001.bmp" >/dev/null  # warm-up
for jobs in 1 2; do
  for run in 1 2; do
    start=$(now)
    build/src/shinestroke render --jobs "$jobs" --frames 1-"$frames" "$work/lit0001.bmp" >/dev/null
    seconds=$(awk -v a="$start" -v b="$(now)" 'BEGIN { print b - a }')
    echo "--jobs $jobs, run $run: ${seconds} s, $(fps "$seconds") frames/s"
  done
done
echo "load average while measuring: $(cut -d' ' -f1-3 /proc/loadavg)"
