#!/usr/bin/env bash
# The glow pass as a compositor uses it: `render --pass glow` writes NAME.glow.exr beside each
# output, and oiiotool, adding it onto the input picture, gets the picture the program saved
# within one level wherever nothing saturates. `--pass glow16` writes NAME.glow.png, 16 bits a
# channel. Skipped, saying why, where oiiotool is not installed.
# Usage: glow_pass_test.sh <shinestroke executable> <make_shot executable> <glow_pass_check>
set -uo pipefail
exe=$1
make_shot=$2
check=$3
command -v oiiotool >/dev/null || { echo "skipped: oiiotool (openimageio-tools) is not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
render() { env -u DISPLAY -u WAYLAND_DISPLAY "$exe" render "$@"; }
failed=0
"$make_shot" "$work" 1 2 320 180 30 || { echo "cannot make the shot"; exit 1; }

render --pass glow "$work"/lit000[12].bmp.strokes >/dev/null || { echo "render --pass glow failed"; exit 1; }
for f in 1 2; do
  pass="$work/lit000$f.bmp.glow.exr"
  [ -s "$pass" ] || { echo "no pass: $pass"; failed=1; continue; }
  oiiotool --info -v "$pass" | tee "$work/info" | grep -q 'channel list: R, G, B$' ||
    { echo "channels:"; cat "$work/info"; failed=1; }
  grep -q 'half' "$work/info" || { echo "not half floats"; failed=1; }
  grep -qi 'compression: "zip"' "$work/info" || { echo "not ZIP"; cat "$work/info"; failed=1; }
  oiiotool "$work/in000$f.bmp" "$pass" --add -d uint8 -o "$work/sum$f.png" ||
    { echo "oiiotool could not add the pass"; failed=1; continue; }
  echo "frame $f:"
  "$check" "$work/sum$f.png" "$work/lit000$f.bmp" "$pass" || failed=1
done

render --pass glow16 "$work/lit0001.bmp" >/dev/null || { echo "render --pass glow16 failed"; exit 1; }
oiiotool --info -v "$work/lit0001.bmp.glow.png" | grep -q 'uint16' ||
  { echo "the 16-bit pass is not 16 bits"; failed=1; }

render --pass other "$work/lit0001.bmp" 2>/dev/null
[ $? -eq 2 ] || { echo "--pass other was not refused as bad usage"; failed=1; }
[ "$failed" -eq 0 ] && echo "glow pass: passed"
exit "$failed"
