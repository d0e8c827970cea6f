#!/usr/bin/env bash
# Installs what is missing (OpenCV for the peer cases), builds and runs the benchmarks.
# Extra arguments go to the benchmark program, e.g. --benchmark_filter=AddLayer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh bench
if [ -f build/CMakeCache.txt ] && grep -q 'OPENCV_CORE_LIBRARY:FILEPATH=.*NOTFOUND' build/CMakeCache.txt; then
  rm -f build/CMakeCache.txt build/build.ninja  # OpenCV arrived after the first configure
fi
bash scripts/build.sh shinestroke_bench
if [ $# -eq 0 ]; then
  set -- --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
fi
exec build/bench/shinestroke_bench "$@"
