#!/usr/bin/env bash
# The Win32 pass: cross-builds the core, the Win32 ports and their tests (build-win32.sh), then
# runs the test programs under Wine on a virtual display of its own. The Wine prefix lives in
# the build directory and is made once; Wine's server and the display are ended at the end.
# Usage: win32-tests.sh [BUILD_DIR]   (default build/win32)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/win32}
./scripts/build-win32.sh "$build"

export WINEPREFIX=$PWD/$build/wineprefix WINEDEBUG=-all
# Wine's first start would offer to install Mono and Gecko: nothing here needs them.
export WINEDLLOVERRIDES="mscoree,mshtml="
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$build/display" 2>/dev/null &
xvfb=$!
cleanup() {
  wineserver -k 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 100); do [ -s "$build/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$build/display")

if [ ! -f "$WINEPREFIX/.velquo-booted" ]; then
  wineboot --init >/dev/null 2>&1
  wineserver -w
  touch "$WINEPREFIX/.velquo-booted"
fi
# The test programs share the one desktop (clipboard, focus): one after another.
ctest --test-dir "$build" --output-on-failure --timeout 300
