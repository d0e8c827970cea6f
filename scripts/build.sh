#!/usr/bin/env bash
# Configures (once) and builds the Release tree in build/. Extra arguments name targets.
set -euo pipefail
cd "$(dirname "$0")/.."
flags=(-DCMAKE_BUILD_TYPE=Release)
if [ "${CI:-}" = "true" ]; then flags+=(-DSHINESTROKE_WERROR=ON); fi
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja "${flags[@]}" >/dev/null
fi
if [ $# -gt 0 ]; then
  cmake --build build --target "$@"
else
  cmake --build build
fi
