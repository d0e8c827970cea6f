#!/usr/bin/env bash
# `shinestroke track` with the real program on real files:
# - a key's pins followed both ways through the frames, every frame written (PNG outputs), and
#   `shinestroke render` of the same frames gives the same bytes; a second run too;
# - --json gives a line a frame with its pins, and the summary on standard error;
# - bad usage and keys that cannot be tracked from write nothing and exit 2, the message in the
#   interface language;
# - --help and the program's --help list the command.
# Usage: track_cli_test.sh <shinestroke executable> <make_track_shot executable>
set -uo pipefail
exe=$1
make_shot=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0
check() {  # check <description> <command...>: one assertion
  local what=$1
  shift
  if "$@"; then passed=$((passed + 1)); else echo "FAILED: $what"; failed=$((failed + 1)); fi
}
run() { env -u DISPLAY -u WAYLAND_DISPLAY LANGUAGE= LC_ALL= LC_MESSAGES= LANG=en_GB.UTF-8 "$exe" "$@"; }
listing() { (cd "$1" && find . -maxdepth 1 -type f ! -name '.*' -printf '%f\n' | sort | xargs -r md5sum); }

s=$work/s
mkdir -p "$s"
"$make_shot" "$s" 1 7 3 "$s/lit0003.png" || { echo "cannot make the shot"; exit 1; }

run track --json --jobs 2 "$s/lit0003.png" >"$work/out" 2>"$work/err"
check "the run succeeds" [ $? -eq 0 ]
check "the summary goes to standard error" grep -qx "6 written, 0 skipped, 0 lost, 0 failed" "$work/err"
check "one JSON line a frame" [ "$(wc -l <"$work/out")" -eq 6 ]
check "a line says where the pins are" \
  grep -q '^{"frame":5,"file":"[^"]*lit0005.png","status":"written","ms":[0-9]*,"reason":"","pins":\[{"n":1,"x":[0-9]*\.[0-9][0-9],"y":[0-9]*\.[0-9][0-9],"score":[01]\.[0-9]\{4\}},{"n":2,' \
  "$work/out"
for f in 1 2 4 5 6 7; do
  check "frame $f is written" [ -s "$s/lit000$f.png" ]
  check "frame $f records its key" grep -qx "tracked-from 3 lit0003.png" "$s/lit000$f.png.strokes"
done
check "the key is left alone" [ ! -e "$s/lit0003.png" ]

mkdir "$work/first"
cp "$s"/lit000[124567].png "$work/first/"
rm "$s"/lit000[124567].png
run render --frames 1-2 "$s/lit0003.png" >/dev/null 2>&1
run render --frames 4-7 "$s/lit0003.png" >"$work/render.out" 2>&1
check "render succeeds" grep -qx "4 rendered, 0 failed" "$work/render.out"
for f in 1 2 4 5 6 7; do
  check "render gives frame $f's bytes" cmp -s "$work/first/lit000$f.png" "$s/lit000$f.png"
done
run track "$s/lit0003.png.strokes" >"$work/out" 2>&1
check "a second run replaces its own frames" grep -qx "6 written, 0 skipped, 0 lost, 0 failed" "$work/out"
for f in 1 2 4 5 6 7; do
  check "a second run gives frame $f's bytes" cmp -s "$work/first/lit000$f.png" "$s/lit000$f.png"
done

# Bad input: a clear message, nothing written, exit 2.
before=$(listing "$s")
bad() {  # bad <description> <expected message> <arguments...>
  local what=$1 message=$2
  shift 2
  run track "$@" >"$work/out" 2>"$work/err"
  check "$what: exit 2" [ $? -eq 2 ]
  check "$what: says why" grep -q -- "$message" "$work/err"
  check "$what: nothing written" [ "$(listing "$s")" == "$before" ]
}
bad "a pin outside the picture" "outside the 320 x 180 picture" --pin 400,10 "$s/lit0003.png"
bad "nine pins" "at most 8 pins" --pin 1,1 --pin 2,2 --pin 3,3 --pin 4,4 --pin 5,5 --pin 6,6 \
  --pin 7,7 --pin 8,8 --pin 9,9 "$s/lit0003.png"
bad "an even patch" "--patch takes an odd number" --patch 32 "$s/lit0003.png"
bad "a patch too big" "--patch" --patch 301 "$s/lit0003.png"
bad "no search" "--search" --search 0 "$s/lit0003.png"
bad "a score past 1" "--min-score" --min-score 2 "$s/lit0003.png"
bad "a key without a stroke file" "lit0009.png.strokes" "$s/lit0009.png"
LANGUAGE= LC_ALL= LC_MESSAGES= LANG=ja_JP.UTF-8 env -u DISPLAY "$exe" track --pin 400,10 \
  "$s/lit0003.png" 2>"$work/err"
check "the message follows the interface language" grep -q "画像の外にあります" "$work/err"

check "--help lists the options" bash -c "'$exe' track --help | grep -q -- '--export-ae PREFIX'"
check "the program's --help lists the command" bash -c "'$exe' --help | grep -q 'track KEY'"

echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
