#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang (address and undefined-behaviour sanitizers) in
# build-fuzz/ and runs each from its seed corpus in tests/fuzz/corpus/. Fails on any crash,
# sanitizer report, leak, timeout, allocation over the cap or memory blow-up.
#
# Usage: scripts/fuzz.sh [--fixed | SECONDS] [--runs N] [--keep] [--log FILE] [harness names...]
#   --fixed     a reproducible run, as the test command does it: a fixed seed and a fixed number of
#               executions per harness, so a given commit always gets the same verdict
#   SECONDS     an exploratory run of that many seconds per harness from a random seed (default 20)
#   --runs N    with SECONDS: stop a harness after N executions, or at SECONDS, whichever comes
#               first (a long run: --runs 10000000 and a cap of an hour or so)
#   --keep      the inputs the run found that add coverage join tests/fuzz/corpus/<harness>/; the
#               corpus is minimised on the way (-merge=1 into a fresh folder), and the named seeds
#               are always kept
#   --log FILE  each harness's report line is also appended to FILE (relative to the repository),
#               with the date and commit
#
# Each harness reports one line: its executions, the seconds it ran, executions per second, and
# its result. A long run is best started one harness at a time under `nice -n 19`; two runs of
# the same harness at once would share its build-fuzz/<harness>.log.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=20
keep=false
runs=""
log=""
harnesses=()
while [ $# -gt 0 ]; do
  case "$1" in
    --fixed) mode=--fixed ;;
    --keep) keep=true ;;
    --runs) runs=$2; shift ;;
    --runs=*) runs=${1#--runs=} ;;
    --log) log=$2; shift ;;
    --log=*) log=${1#--log=} ;;
    [0-9]*) mode=$1 ;;
    *) harnesses+=("$1") ;;
  esac
  shift
done
[ ${#harnesses[@]} -eq 0 ] && harnesses=(pen_list settings frame_names stroke_file journal picture)
if [ -n "$log" ]; then log=$(realpath -m "$log"); fi

# Executions per harness in a fixed run: about 20 s each on a two-core machine.
declare -A fixed_runs=([pen_list]=25000 [settings]=100000 [frame_names]=600000 [stroke_file]=400000
                        [journal]=300000 [picture]=50000)
# The longest input each harness is given. Pictures: every format's header, a palette and a few
# rows fit in 8 KiB; longer inputs only decode more of the same rows, at a tenth of the speed.
# Pen lists: 4 KiB holds some thirty pens or one line of any length a field takes; a longer input
# is more of the same lines, and each line, empty or not, becomes a whole pen written out and read
# back, so 64 KiB ran at a third of the speed. Settings: a value is cut at 1,023 characters, and
# 8 KiB holds several lines past that.
declare -A max_len=([pen_list]=4096 [settings]=8192 [frame_names]=4096 [stroke_file]=65536
                    [journal]=65536 [picture]=8192)

if [ ! -f build-fuzz/build.ninja ]; then
  CXX=clang++ cmake -S tests/fuzz -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build-fuzz --target "${harnesses[@]/%/_fuzzer}"

# A freed block stays poisoned until 16 MB more have been freed, far longer than any input lives;
# the default quarantine of 256 MB only made every allocation touch fresh pages (a third slower).
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:symbolize=1:quarantine_size_mb=16
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
commit=$(git rev-parse --short HEAD 2>/dev/null || echo unknown)
status=0
passed=0
failed=0
report=()
printf -v header '%-12s %14s %9s %10s  %s' harness executions seconds 'execs/s' result
for h in "${harnesses[@]}"; do
  # New inputs found go to a scratch folder; the committed corpus changes only with --keep.
  work=$(mktemp -d)
  if [ "$mode" = "--fixed" ]; then
    limit=(-seed=1 -runs="${fixed_runs[$h]}")
    echo "fuzzing $h for ${fixed_runs[$h]} executions (seed 1)"
  else
    limit=(-max_total_time="$mode")
    if [ -n "$runs" ]; then
      limit+=(-runs="$runs")
      echo "fuzzing $h for $runs executions or ${mode}s, whichever ends first"
    else
      echo "fuzzing $h for ${mode}s"
    fi
  fi
  start=$(date +%s.%N)
  # The picture harness holds pictures to a 2 MB budget; 256 MB for one allocation is above
  # that and any honest need of the other harnesses, and well under the whole-process limit.
  if build-fuzz/${h}_fuzzer "${limit[@]}" -malloc_limit_mb=256 -rss_limit_mb=2048 -timeout=10 \
      -max_len="${max_len[$h]}" -print_final_stats=1 -artifact_prefix=build-fuzz/${h}- \
      "$work" "tests/fuzz/corpus/$h" >"build-fuzz/${h}.log" 2>&1; then
    result="no fault"
    passed=$((passed + 1))
  else
    result="FAILED (see build-fuzz/${h}.log and build-fuzz/${h}-* for the input)"
    tail -n 40 "build-fuzz/${h}.log" >&2
    status=1
    failed=$((failed + 1))
  fi
  seconds=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "build-fuzz/${h}.log")
  execs=${execs:-0}
  rate=$(awk -v n="$execs" -v s="$seconds" 'BEGIN { printf "%.0f", n / (s + 0.001) }')
  printf -v line '%-12s %14s %9.0f %10s  %s' "$h" "$execs" "$seconds" "$rate" "$result"
  echo "$line"
  report+=("$line")
  if [ -n "$log" ]; then
    echo "$(date -u +%FT%TZ) $commit mode=$mode max_len=${max_len[$h]} $line" >>"$log"
  fi
  if $keep && [ "$result" = "no fault" ]; then
    # A fresh folder from the named seeds, then whatever of the old corpus and the new finds adds
    # coverage to them.
    fresh=$(mktemp -d)
    find "tests/fuzz/corpus/$h" -maxdepth 1 -type f ! -regex '.*/[0-9a-f]\{40\}' \
      -exec cp {} "$fresh/" \;
    build-fuzz/${h}_fuzzer -merge=1 -max_len="${max_len[$h]}" -malloc_limit_mb=256 \
      -rss_limit_mb=2048 -timeout=10 "$fresh" "tests/fuzz/corpus/$h" "$work" \
      >"build-fuzz/${h}-merge.log" 2>&1
    rm -rf "tests/fuzz/corpus/$h"
    mv "$fresh" "tests/fuzz/corpus/$h"
    chmod 755 "tests/fuzz/corpus/$h"
    echo "  corpus: $(find "tests/fuzz/corpus/$h" -type f | wc -l) inputs," \
      "$(du -sk "tests/fuzz/corpus/$h" | cut -f1) KiB"
  fi
  rm -rf "$work"
done
echo
echo "$header"
printf '%s\n' "${report[@]}"
echo "fuzz: $passed passed, $failed failed"
exit $status
