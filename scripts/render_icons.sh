#!/usr/bin/env bash
# Renders the icon's PNGs (16 to 256 pixels) from data/icons/org.shinestroke.Shinestroke.svg.
# Run it after changing the SVG and commit the PNGs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh package
id=org.shinestroke.Shinestroke
for size in 16 24 32 48 64 128 256; do
  mkdir -p "data/icons/${size}x${size}"
  rsvg-convert -w "$size" -h "$size" "data/icons/$id.svg" -o "data/icons/${size}x${size}/$id.png"
done
