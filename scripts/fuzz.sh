#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang (address and undefined-behaviour sanitizers) in
# build-fuzz/ and runs each for a bounded time from its seed corpus in tests/fuzz/corpus/.
# Fails on any crash, sanitizer report, leak, timeout or memory blow-up.
# Usage: scripts/fuzz.sh [seconds per harness, default 20] [harness names...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
shift || true
harnesses=("$@")
[ ${#harnesses[@]} -eq 0 ] && harnesses=(pen_list settings frame_names picture)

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
  echo "fuzzing $h for ${seconds}s"
  if ! build-fuzz/${h}_fuzzer -max_total_time="$seconds" -rss_limit_mb=3072 -timeout=10 \
      -max_len=65536 -print_final_stats=0 -artifact_prefix=build-fuzz/${h}- \
      "$work" "tests/fuzz/corpus/$h" >"build-fuzz/${h}.log" 2>&1; then
    echo "FAILED: $h (see build-fuzz/${h}.log and build-fuzz/${h}-* for the input)" >&2
    tail -n 40 "build-fuzz/${h}.log" >&2
    status=1
    failed=$((failed + 1))
  else
    passed=$((passed + 1))
  fi
  rm -rf "$work"
done
echo "fuzz: $passed passed, $failed failed"
exit $status
