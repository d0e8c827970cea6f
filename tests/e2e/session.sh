# Sourced by the end-to-end scripts: a work folder holding a copy of the program beside a
# settings file naming the first sample frame as input and out001.bmp as output, and an Xvfb
# display of its own. Everything started is killed, and the folder removed, on exit.
# Needs: program (the executable), samples (the samples folder); screen (WxHxD) may name
# another screen size than 1280x1024x24.
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

cp "$program" "$work/shinestroke"
cp "$samples/shot001.bmp" "$work/in001.bmp"
printf '[Shinestroke]\r\nInputPictureName=%s\r\nOutputPictureName=%s\r\nRefPictureName=\r\n' \
  "$work/in001.bmp" "$work/out001.bmp" > "$work/shinestroke.INI"

Xvfb -displayfd 3 -screen 0 "${screen:-1280x1024x24}" -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
# The stroke journal of a program a script kills stays in the script's own folder.
export XDG_STATE_HOME="$work/state"
unset QT_QPA_PLATFORM
