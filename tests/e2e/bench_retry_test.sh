#!/usr/bin/env bash
# The bench retries a desktop whose server or window manager fails to come up, and the command
# then runs on a display that answers with openbox managing it.
# Usage: bench_retry_test.sh BENCH
set -u
bench=$1
fail=0
fakes=$(mktemp -d "${TMPDIR:-/tmp}/velquo-bench-retry.XXXXXX")
trap 'rm -rf "$fakes"' EXIT

# stand_in NAME FAILURE: a program NAME on PATH that fails the first time, the way NAME fails
# on a busy machine, then runs the real one.
stand_in() {
  local real
  real=$(command -v "$1")
  mkdir -p "$fakes/$1.bin"
  cat >"$fakes/$1.bin/$1" <<STANDIN
#!/bin/sh
if [ ! -e "$fakes/$1.failed" ]; then
  : >"$fakes/$1.failed"
  $2
fi
exec "$real" "\$@"
STANDIN
  chmod +x "$fakes/$1.bin/$1"
  echo "$fakes/$1.bin"
}

check() {  # check NAME FAILURE
  local dir out
  rm -f "$fakes/$1.failed"
  dir=$(stand_in "$1" "$2")
  out=$(PATH="$dir:$PATH" "$bench" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK' 2>&1)
  if [ $? -ne 0 ] || ! grep -q "window id" <<<"$out"; then
    echo "FAIL: $1 failing once: $out"
    fail=1
  elif [ ! -e "$fakes/$1.failed" ] || ! grep -q "trying a fresh display" <<<"$out"; then
    echo "FAIL: $1 stand-in was not used: $out"
    fail=1
  else
    echo "ok: $1 failing once"
  fi
}

check openbox 'echo "Openbox-Message: Failed to open the display from the DISPLAY environment variable." >&2; exit 1'
check Xvfb 'exit 1'
# A server that announces its number and dies before a client can connect.
check Xvfb 'echo 97 >&3; exit 1'
exit $fail
