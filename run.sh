#!/usr/bin/env bash
# Installs what is missing, builds a release and starts Velquo. Arguments go to velquo,
# so `./run.sh list --json` runs the command line instead of the desktop program.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELQUO_BUILD_TESTS=OFF -DVELQUO_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target velquo
exec "$build/src/app/velquo" "$@"
