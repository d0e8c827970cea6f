#!/usr/bin/env bash
# Installs what is missing, builds and runs every test, the core's unit tests also under the
# sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh test
bash scripts/build.sh
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 600
cd ..
bash scripts/sanitize.sh  # the core's unit tests again, under ASan and UBSan
cd build
bash ../scripts/fuzz.sh --fixed  # each libFuzzer harness, a fixed seed and number of runs
