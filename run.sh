#!/usr/bin/env bash
# Installs what is missing, builds a release and starts Velquo. Arguments go to velquo,
# so `./run.sh list --json` runs the command line instead of the desktop program.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh --run
build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELQUO_BUILD_TESTS=OFF -DVELQUO_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target velquo
velquo="$build/src/app/velquo"

# The desktop program needs an X display; without one, bring up a virtual one with a window
# manager so Velquo still runs (for a look through a screenshot or a VNC viewer).
if [ $# -eq 0 ] && [ -z "${DISPLAY:-}" ]; then
  xvfb_pid=""
  wm_pid=""
  cleanup() { kill $wm_pid $xvfb_pid 2>/dev/null || true; }
  trap cleanup EXIT
  Xvfb -displayfd 4 -screen 0 1280x800x24 -nolisten tcp 4>/tmp/velquo-display.$$ &
  xvfb_pid=$!
  for _ in $(seq 50); do [ -s /tmp/velquo-display.$$ ] && break; sleep 0.1; done
  export DISPLAY=":$(cat /tmp/velquo-display.$$)"
  rm -f /tmp/velquo-display.$$
  echo "run.sh: no X display found; started a virtual display $DISPLAY (Xvfb) for Velquo"
  openbox --sm-disable >/dev/null 2>&1 &
  wm_pid=$!
  # A window mapped while the window manager is still starting can be lost: wait until
  # openbox announces itself on the root window.
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
  done
  "$velquo"
  exit $?
fi
exec "$velquo" "$@"
