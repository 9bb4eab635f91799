#!/usr/bin/env bash
# Starts the program and checks that its main window carries the WM_CLASS class the launcher
# entry names in StartupWMClass, so the launcher groups the window under its entry.
# Usage (on a display, see tests/e2e/bench.sh): window_class_test.sh DESKTOP_FILE VELQUO
set -euo pipefail
desktop=$1
velquo=$2
class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
[ -n "$class" ] || { echo "window class test: $desktop names no StartupWMClass" >&2; exit 1; }

"$velquo" &
pid=$!
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true' EXIT

classes() {  # the class part of WM_CLASS of every visible window of the program
  for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    xprop -id "$w" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = ".*", "\(.*\)"$/\1/p'
  done
}

deadline=$((SECONDS + 30))
while kill -0 "$pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do
  classes | grep -qxF "$class" && exit 0
  sleep 0.1
done
echo "window class test: no window of class \"$class\"; the program's window classes:" >&2
classes >&2
exit 1
