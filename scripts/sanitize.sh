#!/usr/bin/env bash
# Builds the core and its unit tests with the address and undefined-behaviour sanitizers in
# build-asan/ (no Qt, no benchmarks) and runs them; any sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f build-asan/build.ninja ]; then
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSHINESTROKE_SANITIZE=ON \
    -DSHINESTROKE_QT=OFF -DSHINESTROKE_BENCH=OFF -DSHINESTROKE_WERROR=ON >/dev/null
fi
cmake --build build-asan -j2
cd build-asan
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure --timeout 600
