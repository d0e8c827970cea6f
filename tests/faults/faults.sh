#!/usr/bin/env bash
# Faults injected into real saves of every kind of file the program writes, with strace: each
# row is a fault, a kind of file and the outcome expected. For every failing save: an error, the
# old file byte for byte, no temporary file left. For a kill at any step of a save: the file is
# the complete old one or the complete new one. Also: a genuinely full tmpfs, a read-only bind
# mount, and the order of the calls (the file synced before the rename, the folder after it).
# Also the renderer's frames in a folder that cannot be synced: written, and said so.
# Skips, saying why, where strace or root is missing.
# Usage: faults.sh <save_probe executable> [<shinestroke executable> <make_shot executable>]
set -uo pipefail
probe=$1
exe=${2:-}
make_shot=${3:-}
command -v strace >/dev/null || { echo "skipped: strace is not installed"; exit 77; }
[ "$(id -u)" -eq 0 ] || { echo "skipped: mounts and injected kills need root"; exit 77; }

work=$(mktemp -d)
cleanup() {
  umount "$work/full" "$work/readonly" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
passed=0
failed=0
fail() { echo "FAILED: $*"; failed=$((failed + 1)); }

# The bytes each kind writes when nothing goes wrong.
mkdir -p "$work/new"
for kind in picture strokes settings penlist; do
  "$probe" "$kind" "$work/new/$kind" || { echo "the probe cannot save $kind"; exit 1; }
done

# Index (1-based) of the first call of `syscall` that touches our temporary file, in a trace of
# an undisturbed save: strace's "when=" counts calls of that name from the start.
call_index() {
  local kind=$1 syscall=$2 dir=$3
  rm -rf "$dir" && mkdir -p "$dir" && echo old > "$dir/$kind"
  strace -f -qq -y -o "$work/trace" -e trace="$syscall" "$probe" "$kind" "$dir/$kind" >/dev/null 2>&1
  awk -v s="$syscall(" 'index($0, s) { n++; if ($0 ~ /\.shinestroke-/) { print n; exit } }' \
    "$work/trace"
}

leftovers() { find "$1" -name '.shinestroke-*' | wc -l; }

# Rows: syscall, injected fault, kinds.
rows=(
  "fsync error=EIO"
  "write error=ENOSPC"
  "openat error=EACCES"
  "rename error=EXDEV"
)
for row in "${rows[@]}"; do
  read -r syscall fault <<<"$row"
  for kind in picture strokes settings penlist; do
    dir="$work/case"
    index=$(call_index "$kind" "$syscall" "$dir")
    [ -n "$index" ] || { fail "$kind: no $syscall on its temporary file"; continue; }
    rm -rf "$dir" && mkdir -p "$dir" && echo old > "$dir/$kind"
    if strace -f -qq -o /dev/null -e trace="$syscall" -e inject="$syscall:$fault:when=$index" \
        "$probe" "$kind" "$dir/$kind" >"$work/out" 2>&1; then
      fail "$kind, $syscall $fault: reported success"
    elif ! grep -q "$dir/$kind" "$work/out"; then
      fail "$kind, $syscall $fault: the error does not name the file: $(cat "$work/out")"
    elif [ "$(cat "$dir/$kind")" != old ]; then
      fail "$kind, $syscall $fault: the old file changed"
    elif [ "$(leftovers "$dir")" -ne 0 ]; then
      fail "$kind, $syscall $fault: a temporary file was left"
    else
      passed=$((passed + 1))
    fi
  done
done

# A kill at each step: the file is whole, old or new.
for syscall in write fsync rename; do
  for kind in picture strokes settings penlist; do
    dir="$work/case"
    index=$(call_index "$kind" "$syscall" "$dir")
    [ -n "$index" ] || { fail "$kind: no $syscall on its temporary file"; continue; }
    rm -rf "$dir" && mkdir -p "$dir" && echo old > "$dir/$kind"
    # In a subshell, so that the shell's "Killed" report goes with its output.
    (strace -f -qq -o /dev/null -e trace="$syscall" -e inject="$syscall:signal=SIGKILL:when=$index" \
      "$probe" "$kind" "$dir/$kind"; true) >/dev/null 2>&1
    if [ "$(cat "$dir/$kind")" = old ] || cmp -s "$dir/$kind" "$work/new/$kind"; then
      passed=$((passed + 1))
    else
      fail "$kind, SIGKILL at $syscall: the file is neither the old one nor the new one"
    fi
    # What a killed save leaves is ours, and goes at a later save once it is a day old.
    find "$dir" -name '.shinestroke-*' -exec touch -d '2 days ago' {} +
    "$probe" "$kind" "$dir/$kind" >/dev/null 2>&1
    [ "$(leftovers "$dir")" -eq 0 ] || fail "$kind, SIGKILL at $syscall: the leftover stayed"
  done
done

# A genuinely full disk and a read-only folder.
mkdir -p "$work/full" "$work/readonly"
if mount -t tmpfs -o size=64k tmpfs "$work/full" 2>/dev/null; then
  echo old > "$work/full/picture"
  if "$probe" picture "$work/full/picture" >/dev/null 2>&1; then fail "full disk: reported success"
  elif [ "$(cat "$work/full/picture")" != old ] || [ "$(leftovers "$work/full")" -ne 0 ]; then
    fail "full disk: old file changed or temporary file left"
  else passed=$((passed + 1)); fi
else
  echo "skipped: no tmpfs could be mounted"
fi
mkdir -p "$work/rosrc" && echo old > "$work/rosrc/settings"
if mount --bind "$work/rosrc" "$work/readonly" 2>/dev/null &&
    mount -o remount,bind,ro "$work/readonly" 2>/dev/null; then
  for kind in picture settings penlist; do
    echo old > "$work/rosrc/$kind"
    if "$probe" "$kind" "$work/readonly/$kind" >/dev/null 2>&1; then fail "read-only: $kind saved"
    elif [ "$(cat "$work/rosrc/$kind")" != old ]; then fail "read-only: $kind changed"
    else passed=$((passed + 1)); fi
  done
else
  echo "skipped: no read-only bind mount could be made"
fi

# The order of the calls: the new file synced before the rename, the folder synced after it.
dir="$work/order" && mkdir -p "$dir" && echo old > "$dir/picture"
strace -f -qq -y -o "$work/trace" -e trace=fsync,rename,renameat,renameat2 "$probe" picture \
  "$dir/picture" >/dev/null 2>&1
order=$(awk '/^[0-9]+ +fsync\(.*\.shinestroke-/ { print "file" }
             /rename/ { print "rename" }
             /^[0-9]+ +fsync\([0-9]+<[^>]*order>\)/ { print "folder" }' "$work/trace" | tr '\n' ' ')
if [ "$order" = "file rename folder " ]; then passed=$((passed + 1))
else fail "call order: $order"; cat "$work/trace"; fi

# A folder that cannot be synced after the rename: the new file is in place, and the save says
# it was written rather than that it failed.
for kind in picture strokes; do
  dir="$work/folder" && rm -rf "$dir" && mkdir -p "$dir" && echo old > "$dir/$kind"
  strace -f -qq -y -o "$work/trace" -e trace=fsync "$probe" "$kind" "$dir/$kind" >/dev/null 2>&1
  index=$(awk '/fsync\(/ { n++; if ($0 ~ /fsync\([0-9]+<[^>]*\/folder>\)/) last = n } END { print last }' \
    "$work/trace")
  [ -n "$index" ] || { fail "$kind: no fsync of its folder"; continue; }
  rm -rf "$dir" && mkdir -p "$dir" && echo old > "$dir/$kind"
  strace -f -qq -o /dev/null -e trace=fsync -e inject="fsync:error=EIO:when=$index" \
    "$probe" "$kind" "$dir/$kind" >"$work/out" 2>&1
  status=$?
  if [ "$status" -ne 3 ]; then fail "$kind, folder sync EIO: status $status: $(cat "$work/out")"
  elif ! cmp -s "$dir/$kind" "$work/new/$kind"; then fail "$kind, folder sync EIO: not the new file"
  else passed=$((passed + 1)); fi
done

# Frames rendered and made between keys in a folder whose every sync fails: each frame's files
# are in place, so it counts as written; the reason is said on standard error, and in the JSON
# line of a written frame; the exit status is 0. The frames are the bytes an undisturbed run
# writes.
unsynced() {  # unsynced <folder> <command...>: every fsync of the folder itself fails
  local folder=$1
  shift
  strace -f -qq -o /dev/null -P "$folder" -e trace=fsync -e inject=fsync:error=EIO \
    env -u DISPLAY -u WAYLAND_DISPLAY LANGUAGE=en "$@"
}
if [ -n "$exe" ]; then
  shot="$work/unsynced" && clean="$work/synced" && mkdir -p "$shot" "$clean"
  "$make_shot" "$shot" 1 5 64 48 6 >/dev/null || { echo "cannot make the shot"; exit 1; }
  cp "$shot"/*.strokes "$clean/"
  env -u DISPLAY "$exe" render --frames 1-5 "$clean/lit0001.bmp" >/dev/null 2>&1
  reason="folder not synced: Input/output error"
  unsynced "$shot" "$exe" render --json --frames 1-5 "$shot/lit0001.bmp" >"$work/out" 2>"$work/err"
  status=$?
  if [ "$status" -ne 0 ]; then fail "render, folder unsynced: status $status: $(cat "$work/err")"
  elif [ "$(grep -c "\"status\":\"written\",.*\"reason\":\"$reason\"}" "$work/out")" -ne 5 ]; then
    fail "render, folder unsynced: the JSON lines: $(cat "$work/out")"
  elif [ "$(grep -c "lit000[1-5].bmp: $reason\$" "$work/err")" -ne 5 ]; then
    fail "render, folder unsynced: standard error: $(cat "$work/err")"
  else
    passed=$((passed + 1))
    for f in 1 2 3 4 5; do
      cmp -s "$shot/lit000$f.bmp" "$clean/lit000$f.bmp" || fail "render, folder unsynced: frame $f"
    done
  fi
  # The frames between the first and last as in-betweens of them.
  for f in 2 3 4; do rm -f "$shot/lit000$f.bmp" "$shot/lit000$f.bmp.strokes"; done
  unsynced "$shot" "$exe" inbetween "$shot/lit0001.bmp" "$shot/lit0005.bmp" >"$work/out" 2>"$work/err"
  status=$?
  if [ "$status" -ne 0 ]; then fail "inbetween, folder unsynced: status $status: $(cat "$work/err")"
  elif [ "$(cat "$work/out")" != "3 written, 0 failed" ]; then
    fail "inbetween, folder unsynced: $(cat "$work/out")"
  elif [ "$(grep -c "lit000[2-4].bmp: $reason\$" "$work/err")" -ne 3 ]; then
    fail "inbetween, folder unsynced: standard error: $(cat "$work/err")"
  else passed=$((passed + 1)); fi
fi

echo "faults: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
