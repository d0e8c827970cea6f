# Sourced by the scripts that run the program in a real window: needs `work` (a folder of the
# script's own) and `pids` (the processes the script kills on exit).

# Starts an Xvfb display of its own at the given WxHxD and points DISPLAY at it; its process id
# joins `pids`. The stroke journal of a program the script kills stays in $work/state.
start_display() {
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$work/display" 2>/dev/null &
  pids+=($!)
  for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(cat "$work/display")"
  export XDG_STATE_HOME="$work/state"
  unset QT_QPA_PLATFORM
}

# Waits for the main window, then gives it the focus; its id in `window`.
focus_main_window() {
  window=$(timeout 20 xdotool search --sync --name '^Shinestroke Version 1.0e-33$' | head -1)
  sleep 0.5
  xdotool windowfocus --sync "$window"
}
