#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (unit, UI and end-to-end) through ctest.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
build=build/test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)"
cd "$build"
# The end-to-end tests each start their own virtual display, so they run side by side.
ctest --output-on-failure -j "$(nproc)" --timeout 300 "$@"
