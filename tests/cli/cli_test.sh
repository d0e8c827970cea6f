#!/usr/bin/env bash
# The real program's command line with no display at all: --help and --version print and exit
# 0, bad usage prints the usage text and exits 2, and a plain start says there is no display.
# Usage: cli_test.sh <shinestroke executable>
set -uo pipefail
exe=$1
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
failed=0

# expect <exit code> <pattern in stdout or -> <pattern in stderr or -> args...
expect() {
  local code=$1 outPattern=$2 errPattern=$3
  shift 3
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$exe" "$@" >"$out" 2>"$err" </dev/null
  local got=$?
  local ok=1
  [ "$got" -eq "$code" ] || ok=0
  if [ "$outPattern" = - ]; then [ -s "$out" ] && ok=0; else grep -q -- "$outPattern" "$out" || ok=0; fi
  if [ "$errPattern" = - ]; then [ -s "$err" ] && ok=0; else grep -q -- "$errPattern" "$err" || ok=0; fi
  if [ $ok -eq 0 ]; then
    echo "FAILED: shinestroke $* -> exit $got (want $code)"
    echo "--- stdout"; cat "$out"; echo "--- stderr"; cat "$err"
    failed=$((failed + 1))
  fi
}

expect 0 'Usage:' - --help
expect 0 '--lang <ja|en>' - --help-all
expect 0 'render FILE' - --help
expect 0 '^shinestroke [0-9]' - --version
expect 2 - 'Usage:' --bogus
expect 2 - 'ja or en' --lang fr
expect 2 - 'no such picture' /nonexistent/picture.bmp
expect 1 - 'no display' --lang ja

echo "cli: $((8 - failed)) passed, $failed failed"
[ $failed -eq 0 ]
