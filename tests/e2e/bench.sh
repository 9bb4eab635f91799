#!/usr/bin/env bash
# Runs one command on a desktop of its own: Xvfb on a free display number, openbox as the
# window manager, a fresh runtime and data directory. The command gets DISPLAY,
# XDG_RUNTIME_DIR, VELQUO_DATA_DIR and TMPDIR; its exit status is the bench's. Only the processes
# started here are stopped, whatever way the command ends.
#
# On a busy machine a display can fail to come up (a server that dies after announcing its
# number, a window manager that cannot open the display): such a start is stopped and tried
# again on a fresh display, so the command only ever runs on a desktop that answers.
set -u

attempts=${VELQUO_BENCH_ATTEMPTS:-4}
work=$(mktemp -d "${TMPDIR:-/tmp}/velquo-bench.XXXXXX")
xvfb_pid=""
wm_pid=""

stop_desktop() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  [ -n "$wm_pid" ] && wait "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null
  wm_pid=""
  xvfb_pid=""
}
cleanup() {
  stop_desktop
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

wait_for() {  # wait_for SECONDS PID COMMAND...: polls until COMMAND succeeds; gives up when PID ends
  local deadline=$((SECONDS + $1)) pid=$2
  shift 2
  until "$@" >/dev/null 2>&1; do
    kill -0 "$pid" 2>/dev/null || return 1
    [ "$SECONDS" -ge "$deadline" ] && return 1
    sleep 0.05
  done
}

display_answers() {  # the server's socket is there and a client can talk to it
  test -S "/tmp/.X11-unix/X${DISPLAY#:}" && xdpyinfo >/dev/null
}
wm_announced() {  # openbox is ready once it announces itself on the root window
  xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"
}

start_desktop() {  # one try; on failure says why, stops what it started and returns 1
  rm -f "$work/display"
  # Xvfb picks a free display itself and writes its number to the given descriptor.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  if ! wait_for 30 "$xvfb_pid" test -s "$work/display"; then
    echo "bench: Xvfb did not start" >&2
    cat "$work/xvfb.log" >&2
    stop_desktop
    return 1
  fi
  export DISPLAY=":$(head -n1 "$work/display")"
  if ! wait_for 10 "$xvfb_pid" display_answers; then
    echo "bench: display $DISPLAY does not answer" >&2
    cat "$work/xvfb.log" >&2
    stop_desktop
    return 1
  fi
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  if ! wait_for 30 "$wm_pid" wm_announced; then
    echo "bench: openbox did not start on $DISPLAY" >&2
    cat "$work/openbox.log" >&2
    stop_desktop
    return 1
  fi
}

unset WAYLAND_DISPLAY QT_QPA_PLATFORM
started=""
for try in $(seq "$attempts"); do
  if start_desktop; then
    started=1
    break
  fi
  echo "bench: desktop start $try of $attempts failed; trying a fresh display" >&2
  sleep 0.5
done
[ -n "$started" ] || exit 1

mkdir -m 700 "$work/run" "$work/data" "$work/tmp"
export XDG_RUNTIME_DIR="$work/run"
export VELQUO_DATA_DIR="$work/data"
export TMPDIR="$work/tmp"
"$@"
