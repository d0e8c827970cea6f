#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang (address and undefined-behaviour sanitizers) in
# build-fuzz/ and runs each from its seed corpus in tests/fuzz/corpus/. Fails on any crash,
# sanitizer report, leak, timeout, allocation over the cap or memory blow-up.
#
# Usage: scripts/fuzz.sh [--fixed | SECONDS] [harness names...]
#   --fixed   a reproducible run, as the test command does it: a fixed seed and a fixed number of
#             executions per harness, so a given commit always gets the same verdict
#   SECONDS   an exploratory run of that many seconds per harness from a random seed (default 20)
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-20}
shift || true
harnesses=("$@")
[ ${#harnesses[@]} -eq 0 ] && harnesses=(pen_list settings frame_names stroke_file picture)

# Executions per harness in a fixed run: about 20 s each on a two-core machine.
declare -A fixed_runs=([pen_list]=25000 [settings]=100000 [frame_names]=600000 [stroke_file]=400000
                        [picture]=50000)

if [ ! -f build-fuzz/build.ninja ]; then
  CXX=clang++ cmake -S tests/fuzz -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build-fuzz --target "${harnesses[@]/%/_fuzzer}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:symbolize=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
status=0
passed=0
failed=0
for h in "${harnesses[@]}"; do
  # New inputs found go to a scratch folder; the committed corpus stays as it is.
  work=$(mktemp -d)
  if [ "$mode" = "--fixed" ]; then
    limit=(-seed=1 -runs="${fixed_runs[$h]}")
    echo "fuzzing $h for ${fixed_runs[$h]} executions (seed 1)"
  else
    limit=(-max_total_time="$mode")
    echo "fuzzing $h for ${mode}s"
  fi
  # The picture harness holds pictures to a 16 MB budget; 256 MB for one allocation is above
  # that and any honest need of the other harnesses, and well under the whole-process limit.
  if ! build-fuzz/${h}_fuzzer "${limit[@]}" -malloc_limit_mb=256 -rss_limit_mb=2048 -timeout=10 \
      -max_len=65536 -print_final_stats=1 -artifact_prefix=build-fuzz/${h}- \
      "$work" "tests/fuzz/corpus/$h" >"build-fuzz/${h}.log" 2>&1; then
    echo "FAILED: $h (see build-fuzz/${h}.log and build-fuzz/${h}-* for the input)" >&2
    tail -n 40 "build-fuzz/${h}.log" >&2
    status=1
    failed=$((failed + 1))
  else
    passed=$((passed + 1))
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "build-fuzz/${h}.log")
    echo "  $h: ${execs:-?} executions, no fault"
  fi
  rm -rf "$work"
done
echo "fuzz: $passed passed, $failed failed"
exit $status
