#!/usr/bin/env bash
# Runs one command on a desktop of its own: Xvfb on a free display number, openbox as the
# window manager, a fresh runtime and data directory. The command gets DISPLAY,
# XDG_RUNTIME_DIR, VELQUO_DATA_DIR and TMPDIR; its exit status is the bench's. Only the processes
# started here are stopped, whatever way the command ends.
set -u

work=$(mktemp -d "${TMPDIR:-/tmp}/velquo-bench.XXXXXX")
xvfb_pid=""
wm_pid=""

cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  [ -n "$wm_pid" ] && wait "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

wait_for() {  # wait_for SECONDS COMMAND...: polls until COMMAND succeeds
  local deadline=$((SECONDS + $1))
  shift
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -ge "$deadline" ] && return 1
    sleep 0.05
  done
}

# Xvfb picks a free display itself and writes its number to the given descriptor.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
if ! wait_for 30 test -s "$work/display"; then
  echo "bench: Xvfb did not start" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$(head -n1 "$work/display")"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
# openbox is ready once it announces itself on the root window.
if ! wait_for 30 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'; then
  echo "bench: openbox did not start" >&2
  cat "$work/openbox.log" >&2
  exit 1
fi

mkdir -m 700 "$work/run" "$work/data" "$work/tmp"
export XDG_RUNTIME_DIR="$work/run"
export VELQUO_DATA_DIR="$work/data"
export TMPDIR="$work/tmp"
"$@"
