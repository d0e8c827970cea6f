#!/usr/bin/env bash
# `shinestroke inbetween` with the real program on real files:
# - every frame between two keys is written, with easing, motion blur and flicker, and
#   `shinestroke render` of the same frames gives the same bytes, picture for picture;
# - a frame between that is a key is skipped and named, and keeps its file;
# - render re-colouring the shot makes the in-betweens again from their keys re-coloured;
# - a missing input fails its frame by name while the others are written (exit 1);
# - keys of different sizes, of different sequences, the wrong way round, or unreadable (named
#   with the line) write nothing and exit 2, the message in the interface language.
# Usage: inbetween_cli_test.sh <shinestroke executable> <make_shot executable>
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

# Keys on frames 1 and 9 (and 5, drawn by hand too), their inputs on every frame.
shot() {  # shot <folder> <width> <height>
  mkdir -p "$1"
  "$make_shot" "$1" 1 9 "$2" "$3" 30 >/dev/null || { echo "cannot make the shot"; exit 1; }
  rm "$1"/lit000[2-46-8].bmp.strokes
}
shot "$work/s" 640 360

run inbetween --ease in-out --motion-blur 0.5:5 --flicker 12:99 "$work/s/lit0001.bmp" \
  "$work/s/lit0009.bmp.strokes" >"$work/out" 2>"$work/err"
check "the run succeeds" [ $? -eq 0 ]
check "the summary counts the frames written" grep -qx "6 written, 0 failed" "$work/out"
check "the key between is named" grep -q "lit0005.bmp" "$work/err"
check "the key between keeps its file and gets no picture" [ ! -e "$work/s/lit0005.bmp" ]
for f in 2 3 4 6 7 8; do
  check "frame $f is written" [ -s "$work/s/lit000$f.bmp" ]
done
check "a frame records its keys and its look" \
  grep -qzx $'.*\ninbetween 1 3 9\nkey-first lit0001.bmp\nkey-second lit0009.bmp\neasing in-out\nmotion-blur 0.5 5\nflicker 12 99\n.*' \
  "$work/s/lit0003.bmp.strokes"
check "frames between differ" bash -c "! cmp -s '$work/s/lit0003.bmp' '$work/s/lit0004.bmp'"

# render of the same frames: the same bytes.
mkdir "$work/first"
cp "$work/s"/lit000[2-46-8].bmp "$work/first/"
rm "$work/s"/lit000[2-46-8].bmp
run render --frames 2-4 "$work/s/lit0001.bmp" >/dev/null 2>&1
run render --frames 6-8 "$work/s/lit0001.bmp" >"$work/render.out" 2>&1
check "render succeeds" grep -qx "3 rendered, 0 failed" "$work/render.out"
for f in 2 3 4 6 7 8; do
  check "render gives frame $f's bytes" cmp -s "$work/first/lit000$f.bmp" "$work/s/lit000$f.bmp"
done
# inbetween run again gives them again.
run inbetween --ease in-out --motion-blur 0.5:5 --flicker 12:99 "$work/s/lit0001.bmp" \
  "$work/s/lit0009.bmp" >/dev/null 2>&1
for f in 2 3 4 6 7 8; do
  check "a second run gives frame $f's bytes" cmp -s "$work/first/lit000$f.bmp" "$work/s/lit000$f.bmp"
done
# A key changed since: a blurred in-between no longer renders, and says why.
cp "$work/s/lit0009.bmp.strokes" "$work/key9"
awk '!moved && $1 == "line" { $3 += 7; moved = 1 } { print }' "$work/key9" >"$work/s/lit0009.bmp.strokes"
run render "$work/s/lit0004.bmp" >"$work/changed.out" 2>&1
check "a changed key fails a blurred in-between's render" grep -q "inbetween" "$work/changed.out"
cp "$work/key9" "$work/s/lit0009.bmp.strokes"

# render re-colouring the whole shot (--pen or --recolour; plain, blurred or flickered
# in-betweens; two jobs, so keys and in-betweens are written at once) gives what re-colouring
# the keys alone and running inbetween again gives, the same bytes picture for picture and
# stroke file for stroke file (a pen's rendered-with line aside, which the in-betweens get too);
# a run again, or one resumed after a stop, changes nothing.
shot "$work/r" 320 180
pens="$work/pens.spn"
printf '%s\r\n' \
  "Name=Blade Thickness=4 C.Red=255 C.Green=255 C.Blue=255 O.Red=0 O.Green=60 O.Blue=255 S.Red=50 S.Green=50 S.Blue=50 CoreSize=0" \
  "Name=Ice Thickness=7 C.Red=220 C.Green=240 C.Blue=255 O.Red=0 O.Green=90 O.Blue=255 S.Red=40 S.Green=60 S.Blue=80 CoreSize=20" \
  >"$pens"
with_rendered_with() {  # with_rendered_with <folder>: the keys' rendered-with line in the in-betweens
  local line
  line=$(grep '^rendered-with ' "$1/lit0001.bmp.strokes") || return 0
  for f in 2 3 4 6 7 8; do
    awk -v line="$line" '/^inbetween / { print line } { print }' "$1/lit000$f.bmp.strokes" >"$work/tmp"
    mv "$work/tmp" "$1/lit000$f.bmp.strokes"
  done
}
for recolour in "--pen-name Ice" "--recolour Blade=Ice"; do
  for look in "" "--motion-blur 0.5:5" "--flicker 12:99"; do
    what="${recolour%% *} ${look:-plain}"
    rm -rf "$work/made" "$work/want" "$work/got"
    cp -r "$work/r" "$work/made"
    # shellcheck disable=SC2086
    run inbetween $look "$work/made/lit0001.bmp" "$work/made/lit0009.bmp" >/dev/null 2>&1
    cp -r "$work/made" "$work/want"
    cp -r "$work/made" "$work/got"
    # shellcheck disable=SC2086
    run render --pen "$pens" $recolour "$work/want"/lit000{1,5,9}.bmp >/dev/null 2>&1
    # shellcheck disable=SC2086
    run inbetween $look "$work/want/lit0001.bmp" "$work/want/lit0009.bmp" >/dev/null 2>&1
    with_rendered_with "$work/want"
    check "$what: the keys re-coloured change the in-betweens" \
      bash -c "! cmp -s '$work/made/lit0003.bmp.strokes' '$work/want/lit0003.bmp.strokes'"
    # shellcheck disable=SC2086
    run render --jobs 2 --frames 1-9 --pen "$pens" $recolour "$work/got/lit0001.bmp" \
      >"$work/recolour.out" 2>&1
    check "$what: the whole shot re-colours" grep -qx "9 rendered, 0 failed" "$work/recolour.out"
    check "$what: as the keys re-coloured and inbetween again" \
      [ "$(listing "$work/got")" == "$(listing "$work/want")" ]
    # shellcheck disable=SC2086
    run render --jobs 2 --frames 1-9 --pen "$pens" $recolour "$work/got/lit0001.bmp" >/dev/null 2>&1
    check "$what: run again, nothing changes" [ "$(listing "$work/got")" == "$(listing "$work/want")" ]
    # Stopped after key 9 and frame 3, then run again.
    rm -rf "$work/got"
    cp -r "$work/made" "$work/got"
    cp "$work/want"/lit000[39].bmp* "$work/got/"
    # shellcheck disable=SC2086
    run render --jobs 2 --frames 1-9 --pen "$pens" $recolour "$work/got/lit0001.bmp" >/dev/null 2>&1
    check "$what: resumed, the same" [ "$(listing "$work/got")" == "$(listing "$work/want")" ]
  done
done

# A missing input: that frame fails by name, the others are written.
rm "$work/s"/lit000[2-46-8].bmp*
mv "$work/s/in0003.bmp" "$work/in0003.bmp"
run inbetween "$work/s/lit0001.bmp" "$work/s/lit0009.bmp" >"$work/out" 2>"$work/err"
check "a missing input exits 1" [ $? -eq 1 ]
check "the summary counts it failed" grep -qx "5 written, 1 failed" "$work/out"
check "its failure names the input" grep -q "failed: .*in0003.bmp" "$work/err"
check "the others are written" [ -s "$work/s/lit0002.bmp" ] && [ -s "$work/s/lit0008.bmp" ]
mv "$work/in0003.bmp" "$work/s/in0003.bmp"

# Bad keys: a clear message, nothing written, exit 2.
shot "$work/big" 320 180
mkdir "$work/other"
cp "$work/s/lit0009.bmp.strokes" "$work/other/shot0009.bmp.strokes"
cp "$work/s/lit0001.bmp.strokes" "$work/bad0001.bmp.strokes"
sed -i '8s/.*/line 1 0 0/' "$work/bad0001.bmp.strokes"
rm "$work/s"/lit000[2-46-8].bmp*
before=$(listing "$work/s")
bad() {  # bad <description> <expected message> <keys...>
  local what=$1 message=$2
  shift 2
  run inbetween "$@" >"$work/out" 2>"$work/err"
  check "$what: exit 2" [ $? -eq 2 ]
  check "$what: says why" grep -q -- "$message" "$work/err"
  check "$what: nothing written" [ "$(listing "$work/s")" == "$before" ]
}
bad "keys of different sizes" "size" "$work/s/lit0001.bmp" "$work/big/lit0009.bmp"
bad "keys of different sequences" "sequence" "$work/s/lit0001.bmp" "$work/other/shot0009.bmp"
bad "keys the wrong way round" "no frames between" "$work/s/lit0009.bmp" "$work/s/lit0001.bmp"
bad "an unreadable key" "bad0001.bmp.strokes: Line 8" "$work/bad0001.bmp" "$work/s/lit0009.bmp"
bad "an unknown easing" "--ease" --ease sideways "$work/s/lit0001.bmp" "$work/s/lit0009.bmp"
bad "a shutter past 1" "--motion-blur" --motion-blur 2:4 "$work/s/lit0001.bmp" "$work/s/lit0009.bmp"
bad "one key" "two keys" "$work/s/lit0001.bmp"
LANGUAGE= LC_ALL= LC_MESSAGES= LANG=ja_JP.UTF-8 env -u DISPLAY "$exe" inbetween \
  "$work/s/lit0009.bmp" "$work/s/lit0001.bmp" 2>"$work/err"
check "the message follows the interface language" grep -q "間にコマがありません" "$work/err"
check "--help lists the options" bash -c "'$exe' inbetween --help | grep -q -- '--motion-blur SHUTTER:SAMPLES'"
check "the program's --help lists the command" bash -c "'$exe' --help | grep -q 'inbetween KEY_A KEY_B'"

echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
