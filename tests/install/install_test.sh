#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks the tree: every file in its standard place,
# the desktop entry and AppStream metainfo valid, the icon at every size, the manual page
# readable and the installed program answering --version.
# Usage: install_test.sh <build folder>
set -uo pipefail
build=$1
id=org.shinestroke.Shinestroke
for tool in desktop-file-validate appstreamcli; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is missing (bash scripts/setup.sh test installs it)"
    exit 77
  fi
done
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
failed=0
passed=0
check() {  # check <what> <command...>
  local what=$1
  shift
  if "$@" >"$prefix.log" 2>&1; then
    passed=$((passed + 1))
  else
    echo "FAILED: $what"
    cat "$prefix.log"
    failed=$((failed + 1))
  fi
  rm -f "$prefix.log"
}

check "cmake --install" cmake --install "$build" --prefix "$prefix"

files=(bin/shinestroke
       libexec/shinestroke/shinestroke-render
       share/applications/$id.desktop
       share/metainfo/$id.metainfo.xml
       share/icons/hicolor/scalable/apps/$id.svg
       share/man/man1/shinestroke.1.gz
       share/doc/shinestroke/copyright
       share/doc/shinestroke/changelog.gz)
for size in 16 24 32 48 64 128 256; do
  files+=(share/icons/hicolor/${size}x${size}/apps/$id.png)
done
for f in "${files[@]}"; do check "installed $f" test -s "$prefix/$f"; done
check "program is executable" test -x "$prefix/bin/shinestroke"

# Each PNG is as large as the folder it sits in says (width and height from the IHDR chunk).
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}'; }
for size in 16 24 32 48 64 128 256; do
  check "${size}px icon is ${size}x${size}" \
    test "$(png_size "$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png")" = "${size}x${size}"
done

check "desktop-file-validate" desktop-file-validate "$prefix/share/applications/$id.desktop"
check "appstreamcli validate" appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml"
check "desktop entry starts the installed program" \
  grep -qx 'Exec=shinestroke %F' "$prefix/share/applications/$id.desktop"
check "desktop entry names the icon" grep -qx "Icon=$id" "$prefix/share/applications/$id.desktop"
check "metainfo launches the desktop entry" \
  grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" \
  "$prefix/share/metainfo/$id.metainfo.xml"
check "manual page" bash -c "zcat '$prefix/share/man/man1/shinestroke.1.gz' | grep -q '^\.TH SHINESTROKE 1'"
check "installed program --version" \
  bash -c "env -u DISPLAY -u WAYLAND_DISPLAY '$prefix/bin/shinestroke' --version | grep -q '^shinestroke '"

echo "install: $passed passed, $failed failed"
[ $failed -eq 0 ]
