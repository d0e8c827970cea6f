#!/usr/bin/env bash
# Measures playback in the real program under Xvfb: 240 frames of 1920 x 1080 (random pixels)
# played at 24 fps at zoom 1, from 24-bit BMPs (streamed from the disk: the first pass) and from
# PNGs (their second pass, once cached), three runs each, read from the playback log
# (SHINESTROKE_PLAYBACK_LOG); and the BMPs again with a cache too small for the shot. For each run it prints the frames shown and skipped in the pass
# and the 99th-percentile gap between two frames shown; then the medians against the goals (at
# most 1 % skipped, a 99th-percentile gap of at most 1.5 frame times), and the peak resident
# memory while playing against the peak before it plus the cache and (workers + 2) frames.
# Usage: scripts/measure_playback.sh [runs, default 3]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
bash scripts/setup.sh test
for tool in xdotool Xvfb; do
  command -v "$tool" >/dev/null || { echo "needs $tool (scripts/setup.sh test)"; exit 1; }
done
bash scripts/build.sh shinestroke shinestroke_e2e_check
check=build/tests/shinestroke_e2e_check
work=$(mktemp -d -p "${SHINESTROKE_BENCH_DIR:-/var/tmp}" shinestroke-play-XXXXXX)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"' EXIT
source scripts/display.sh
# The window of a 1080p frame at zoom 1 (2054 x 1246) fits whole: nothing scrolls.
start_display 2304x1440x24
cp build/src/shinestroke "$work/shinestroke"

frames=240 rate=24
echo "writing $frames frames of 1920 x 1080 as BMP and PNG in $work"
mkdir -p "$work/bmp" "$work/png"
for i in $(seq 1 "$frames"); do
  "$check" noise 1920 1080 "$i" "$(printf '%s/bmp/f%03d.bmp' "$work" "$i")" &
  bmp=$!
  "$check" noise 1920 1080 "$i" "$(printf '%s/png/f%03d.png' "$work" "$i")"
  wait "$bmp"
done
sync

# One run: plays the shot in folder $1 with extension $2 with a cache of $4 MB, and reports pass
# $3 of the log. Prints "shown skipped p99-gap-ms peak-before-kB peak-after-kB".
play() {
  local folder=$1 ext=$2 pass=$3 cache_mb=$4 log="$work/play.log" pid
  rm -f "$log" "$work"/out*.* "$work/shinestroke.INI"
  printf '[Shinestroke]\r\nInputPictureName=%s\r\nOutputPictureName=%s\r\nRefPictureName=\r\nPlaybackRate=%s\r\nPlaybackCacheMB=%s\r\n' \
    "$work/$folder/f001.$ext" "$work/out001.$ext" "$rate" "$cache_mb" > "$work/shinestroke.INI"
  # The page cache drops the frames only when asked for the streamed runs' sake, where it can.
  if [ "$ext" = bmp ] && [ -w /proc/sys/vm/drop_caches ]; then sync; echo 1 > /proc/sys/vm/drop_caches; fi
  SHINESTROKE_PLAYBACK_LOG="$log" XDG_STATE_HOME="$work/state" "$work/shinestroke" >"$work/program.log" 2>&1 &
  pid=$!
  pids+=("$pid")
  focus_main_window
  sleep 2
  local before
  before=$(awk '/^VmHWM/ {print $2}' "/proc/$pid/status")
  xdotool key alt+y
  # Until the pass asked for is over: frame 1 met again after it.
  for _ in $(seq $((pass * frames / rate * 10 + 300))); do
    [ -f "$log" ] && [ "$(awk 'NR > 1 && $1 < prev {n++} {prev = $1} END {print n + 0}' "$log")" -ge "$pass" ] && break
    sleep 0.1
  done
  local after
  after=$(awk '/^VmHWM/ {print $2}' "/proc/$pid/status")
  xdotool key alt+y
  sleep 0.3
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  # Pass k is the lines between the k-1'th and the k'th time the frame number falls.
  awk -v pass="$pass" 'NR > 1 && $1 < prev { p++ } { prev = $1 } p == pass - 1' "$log" > "$work/pass.log"
  local shown gap
  shown=$(wc -l < "$work/pass.log")
  gap=$(awk 'NR > 1 {printf "%.1f\n", $2 - last} {last = $2}' "$work/pass.log" | sort -n |
        awk '{v[NR] = $1} END {k = int(0.99 * NR + 0.999999); if (k < 1) k = 1; print NR ? v[k] : 0}')
  echo "$shown $((frames - shown)) $gap $before $after"
}

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
workers=$(nproc)
frame_kb=$(( (1920 * 3 + 3) / 4 * 4 * 1080 / 1024 ))
period=$(awk -v r="$rate" 'BEGIN {print 1000 / r}')
status=0
# The third keeps a cache smaller than the shot, which drops frames and reads them again: the
# bound on memory that matters.
for what in "bmp 1 2048 BMP, streamed (first pass)" "png 2 2048 PNG, cached (second pass)" \
            "bmp 2 256 BMP, a 256 MB cache (second pass, frames dropped and read again)"; do
  set -- $what
  ext=$1 pass=$2 cache_mb=$3
  shift 3
  echo "$* at $rate fps, $frames frames, $runs runs:"
  results=()
  for r in $(seq "$runs"); do
    line=$(play "$ext" "$ext" "$pass" "$cache_mb")
    results+=("$line")
    read -r shown skipped gap before after <<<"$line"
    printf '  run %d: shown %d, skipped %d, 99th-percentile gap %.1f ms; peak memory %d MB before, %d MB playing\n' \
      "$r" "$shown" "$skipped" "$gap" $((before / 1024)) $((after / 1024))
  done
  skipped=$(printf '%s\n' "${results[@]}" | awk '{print $2}' | median)
  gap=$(printf '%s\n' "${results[@]}" | awk '{print $3}' | median)
  grown=$(printf '%s\n' "${results[@]}" | awk '{print $5 - $4}' | median)
  allowed=$(( cache_mb * 1024 + (workers + 2) * frame_kb ))
  verdict() { if awk "BEGIN {exit !($1)}"; then echo met; else echo MISSED; status=1; fi; }
  printf '  median skipped %s of %d (goal <= 1 %%: %s), 99th-percentile gap %s ms (goal <= %.1f ms: %s)\n' \
    "$skipped" "$frames" "$(verdict "$skipped <= $frames / 100")" "$gap" \
    "$(awk -v p="$period" 'BEGIN {print 1.5 * p}')" "$(verdict "$gap <= 1.5 * $period")"
  printf '  median peak memory grown by %d MB while playing (goal <= cache %d MB + %d frames of %.1f MB = %d MB: %s)\n' \
    $((grown / 1024)) "$cache_mb" $((workers + 2)) "$(awk -v k="$frame_kb" 'BEGIN {print k / 1024}')" \
    $((allowed / 1024)) "$(verdict "$grown <= $allowed")"
done
echo "(workers: $workers, one per core; the machine may be shared, so the figures vary with its load)"
exit "$status"
