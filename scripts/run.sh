#!/usr/bin/env bash
# Installs what is missing, builds and starts Shinestroke; arguments go to the program
# (`--lang en`, a picture).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh run
bash scripts/build.sh shinestroke
exec build/src/shinestroke "$@"
