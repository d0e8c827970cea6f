#!/usr/bin/env bash
# `shinestroke render` as a farm runs it, with the real program on real files:
# - a re-colouring run killed after some frames, then run again with --skip-existing, ends with
#   the files of one uninterrupted run, and the frames written before the kill are not written
#   again (their modification times stay);
# - failure lines follow the interface language, while the JSON lines and the summary do not;
# - bad usage writes nothing and exits 2;
# - a disk that fills up fails the frames that do not fit, by name, and the rest go on (root
#   only: it mounts a small tmpfs).
# Usage: render_cli_test.sh <shinestroke executable> <make_shot executable>
set -uo pipefail
exe=$1
make_shot=$2
work=$(mktemp -d)
cleanup() {
  [ -n "${renderer:-}" ] && kill -9 "$renderer" 2>/dev/null
  umount "$work/full" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
passed=0
failed=0
check() {  # check <description> <command...>: one assertion
  local what=$1
  shift
  if "$@"; then passed=$((passed + 1)); else echo "FAILED: $what"; failed=$((failed + 1)); fi
}
render() { env -u DISPLAY -u WAYLAND_DISPLAY "$exe" render "$@"; }
# A folder's visible files and their checksums, one a line.
listing() { (cd "$1" && find . -maxdepth 1 -type f ! -name '.*' -printf '%f\n' | sort | xargs -r md5sum); }

frames=24
mkdir -p "$work/shot"
"$make_shot" "$work/shot" 1 $frames 1280 720 60 || { echo "cannot make the shot"; exit 1; }
printf 'Name=Blue Thickness=30 C.Red=200 C.Green=230 C.Blue=255 O.Red=0 O.Green=40 O.Blue=255 S.Red=150 S.Green=90 S.Blue=20 CoreSize=30\r\n' \
  >"$work/pens.spn"
pens=(--pen "$work/pens.spn" --pen-name Blue)
for copy in whole resumed; do
  mkdir -p "$work/$copy"
  cp "$work/shot"/lit*.strokes "$work/$copy/"
done

# One uninterrupted run.
render "${pens[@]}" --frames 1-$frames "$work/whole/lit0001.bmp" >"$work/whole.out" 2>&1
check "the uninterrupted run succeeds" grep -q "^$frames rendered, 0 failed$" "$work/whole.out"

# The same run on one job, killed once four frames are reported.
mkfifo "$work/lines"
# env and the program each replace themselves with the next, so $! is the renderer itself.
env -u DISPLAY -u WAYLAND_DISPLAY "$exe" render "${pens[@]}" --jobs 1 --json --frames 1-$frames \
  "$work/resumed/lit0001.bmp" >"$work/lines" 2>"$work/killed.err" &
renderer=$!
exec 3<"$work/lines"
seen=0
while [ $seen -lt 4 ] && IFS= read -r -t 60 line <&3; do
  echo "$line" >>"$work/before-kill"
  seen=$((seen + 1))
done
kill -9 "$renderer" 2>/dev/null
wait "$renderer" 2>/dev/null
renderer=
cat <&3 >>"$work/before-kill"  # lines written between the fourth and the kill
exec 3<&-
written_before=$(grep -o '"file":"[^"]*","status":"written"' "$work/before-kill" |
                 sed 's/"file":"\([^"]*\)".*/\1/')
count_before=$(echo "$written_before" | grep -c .)
check "frames were written before the kill" [ "$count_before" -ge 4 ]
echo "killed after $count_before of $frames frames"
if [ "$count_before" -ge $frames ]; then
  echo "note: the run finished before it was killed; the resume had nothing left to do"
fi
for f in $written_before; do stat -c '%n %Y.%y' "$f"; done >"$work/times-before"

render "${pens[@]}" --json --skip-existing --frames 1-$frames "$work/resumed/lit0001.bmp" \
  >"$work/resume.json" 2>"$work/resume.err"
check "the resumed run succeeds" [ $? -eq 0 ]
check "the summary goes to standard error" \
  grep -q "^$((frames - count_before)) rendered, $count_before skipped, 0 failed$" "$work/resume.err"
check "one JSON line per frame" [ "$(grep -c '^{"frame":[0-9]*,' "$work/resume.json")" -eq $frames ]
check "the frames written before are skipped" \
  [ "$(grep -c '"status":"skipped"' "$work/resume.json")" -eq "$count_before" ]
for f in $written_before; do stat -c '%n %Y.%y' "$f"; done >"$work/times-after"
check "the frames written before keep their modification times" \
  cmp -s "$work/times-before" "$work/times-after"
check "the result is the uninterrupted run's, byte for byte" \
  diff <(listing "$work/whole") <(listing "$work/resumed")
check "every frame was rendered" [ "$(ls "$work/resumed"/lit*.bmp | wc -l)" -eq $frames ]

# Failure lines in the interface's language; the JSON reason and the summary fixed.
mv "$work/shot/in0003.bmp" "$work/in0003.bmp"
for lang in en_US.UTF-8 ja_JP.UTF-8 C; do
  LANGUAGE= LC_ALL= LC_MESSAGES= LANG=$lang render --json --frames 2-3 "$work/whole/lit0001.bmp" \
    >"$work/$lang.json" 2>"$work/$lang.err"
  check "$lang: a failed frame gives exit status 1" [ $? -eq 1 ]
  check "$lang: the JSON reason is English" \
    grep -q '"frame":3,.*"status":"failed",.*"reason":".*in0003.bmp\\" is missing"' "$work/$lang.json"
  check "$lang: the summary is fixed" grep -q '^1 rendered, 1 failed$' "$work/$lang.err"
done
check "English failure line" grep -q 'failed: .*lit0003.bmp: input ".*in0003.bmp" is missing' \
  "$work/en_US.UTF-8.err"
for lang in ja_JP.UTF-8 C; do
  check "$lang: Japanese failure line" \
    grep -q 'failed: .*lit0003.bmp: 入力画像 ".*in0003.bmp" がありません' "$work/$lang.err"
done
mv "$work/in0003.bmp" "$work/shot/in0003.bmp"

# Bad usage: a message, exit 2, nothing written.
before=$(listing "$work/shot")
bad() {  # bad <message pattern> <args...>
  local pattern=$1
  shift
  render "$@" >"$work/bad.out" 2>"$work/bad.err"
  local status=$?
  check "exit 2 for: $*" [ $status -eq 2 ]
  check "message for: $*" grep -q -- "$pattern" "$work/bad.err"
  check "nothing on standard output for: $*" [ ! -s "$work/bad.out" ]
}
bad 'leave the sequence of' --frames 0-10000 "$work/shot/lit0001.bmp"
bad 'FIRST-LAST' --frames 1-4:0 "$work/shot/lit0001.bmp"
bad 'has no frame number' --frames 1-4 "$work/shot/lit.bmp"
bad 'nowhere.spn' --pen "$work/nowhere.spn" --pen-name Blue "$work/shot/lit0001.bmp"
bad 'Usage: shinestroke render' --frames
check "bad usage wrote nothing" [ "$before" = "$(listing "$work/shot")" ]
render --help >"$work/help.out" 2>&1
check "render --help exits 0" [ $? -eq 0 ]
for option in --frames --skip-existing --json --jobs --pen --pen-name; do
  check "render --help lists $option" grep -q -- "^  $option " "$work/help.out"
done

# Hostile pens cost what they draw: a 64 x 48 frame with an 8-pixel stylus line of the thickest
# pen, pressed from 0 to full, and three circles of the largest radius renders in a few
# megabytes, not the gigabytes of the whole stamps.
mkdir -p "$work/hostile"
"$make_shot" "$work/hostile" 1 1 64 48 2 || { echo "cannot make the hostile frame"; exit 1; }
{
  sed -n '/^pen /q;p' "$work/hostile/lit0001.bmp.strokes" | sed 's/^shinestroke-strokes 1$/shinestroke-strokes 2/'
  echo 'pen 1 thickness 18918 core ffffff outer 003cff slopes 50 50 50 core-size 0'
  echo 'line 1 28 24 36 24 pressure 0 65535'
  echo 'circle 1 16 12 4729 4729'
  echo 'circle 1 32 24 4729 4729'
  echo 'circle 1 48 36 4729 4729'
  echo 'end 4'
} >"$work/hostile/lit0001.bmp.strokes.new"
mv "$work/hostile/lit0001.bmp.strokes.new" "$work/hostile/lit0001.bmp.strokes"
/usr/bin/time -f '%M' -o "$work/hostile.rss" env -u DISPLAY -u WAYLAND_DISPLAY "$exe" render \
  --jobs 1 "$work/hostile/lit0001.bmp" >"$work/hostile.out" 2>&1
check "the hostile frame renders" grep -q '^1 rendered, 0 failed$' "$work/hostile.out"
rss=$(tail -n 1 "$work/hostile.rss")
check "the hostile frame renders within 100 MB (peak $rss KiB)" [ "${rss:-999999}" -lt 102400 ]

# A full disk: 2 frames of 1280 x 720 (2.6 MiB each) fit in 6 MiB, the others fail by name.
if [ "$(id -u)" -eq 0 ] && mkdir -p "$work/full" && mount -t tmpfs -o size=6m tmpfs "$work/full" 2>/dev/null; then
  cp "$work/shot"/lit000[1-4].bmp.strokes "$work/full/"
  LC_ALL=C render --jobs 1 --frames 1-4 "$work/full/lit0001.bmp" >"$work/full.out" 2>"$work/full.err"
  check "a full disk gives exit status 1" [ $? -eq 1 ]
  check "the frames that fit are written" grep -q '^2 rendered, 2 failed$' "$work/full.out"
  for n in 3 4; do
    check "frame $n is named with its reason" \
      grep -q "failed: .*lit000$n.bmp.*No space left on device" "$work/full.err"
  done
  umount "$work/full"
else
  echo "note: the full-disk case needs root to mount a tmpfs; left out"
fi

echo "render_cli: $passed passed, $failed failed"
[ $failed -eq 0 ]
