#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (unit, UI and end-to-end) through ctest;
# then the Windows build's tests under Wine (scripts/win32-tests.sh), the unit and UI tests
# again under the sanitizers (scripts/sanitizer-tests.sh), and each fuzz target for a short
# fixed number of inputs (scripts/fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh --test
build=build/test
# A compiler cache, where one is installed, makes rebuilds of unchanged files free.
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)"
# The end-to-end tests each start their own virtual display, so they run side by side.
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 300 "$@"
./scripts/win32-tests.sh
./scripts/sanitizer-tests.sh

# Fuzz targets: a clang build of their own, each target trying a short fixed number of inputs.
./scripts/fuzz.sh --configure
ctest --test-dir build/fuzz --output-on-failure -j "$(nproc)" --timeout 300
