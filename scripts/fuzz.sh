#!/usr/bin/env bash
# Runs one fuzz target for SECONDS (default 600) under a memory limit, keeping what it finds in
# build/fuzz/found/TARGET and any failing input in build/fuzz/artifacts/:
#   scripts/fuzz.sh TARGET [SECONDS]
# `scripts/fuzz.sh --configure` only configures and builds every target (./test.sh uses it).
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/fuzz

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
configure() {
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELQUO_FUZZ=ON "${launcher[@]}" >/dev/null
}

if [ "${1:-}" = "--configure" ]; then
  configure
  cmake --build "$build" -j "$(nproc)"
  exit 0
fi
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: scripts/fuzz.sh TARGET [SECONDS]" >&2
  exit 2
fi
target=$1
seconds=${2:-600}
seeds=tests/fuzz/corpus/$target
if [ ! -d "$seeds" ]; then
  echo "fuzz.sh: no target '$target' (targets: $(ls tests/fuzz/corpus | tr '\n' ' '))" >&2
  exit 2
fi
configure
cmake --build "$build" -j "$(nproc)" --target "$target"
found=$PWD/$build/found/$target
artifacts=$PWD/$build/artifacts
mkdir -p "$found" "$artifacts"
# A failing input is kept in artifacts/; add it to the seeds once the fault is fixed.
exec "$build/tests/fuzz/$target" -max_total_time="$seconds" -rss_limit_mb=2048 \
  -malloc_limit_mb=1024 -timeout=10 -print_final_stats=1 -artifact_prefix="$artifacts/" \
  "$found" "$seeds"
