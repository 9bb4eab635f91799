#!/usr/bin/env bash
# The unit and UI tests once more under AddressSanitizer and UndefinedBehaviorSanitizer, and the
# threaded tests (serial worker, store, delivery, selection and docking, and the delivery soak
# with fewer rounds) under ThreadSanitizer, each in a build of its own that holds only those
# tests. Any finding ends its test as a failure.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
configure() {
  cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELQUO_BUILD_BENCH=OFF \
    "${launcher[@]}" "${@:2}" >/dev/null
}

# No suppressions: the Qt programs run leak-free too. The options also hold while building, as
# test discovery runs each program once.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"

echo "== AddressSanitizer + UndefinedBehaviorSanitizer: unit and UI tests"
configure build/asan -DVELQUO_SANITIZE=ON
cmake --build build/asan -j "$jobs"
ctest --test-dir build/asan --output-on-failure -j "$jobs" --timeout 600

echo "== ThreadSanitizer: threaded tests"
tsan_tests=(common/common_tests store/store_tests delivery/delivery_tests aids/aids_tests)
configure build/tsan -DVELQUO_SANITIZE_THREAD=ON
cmake --build build/tsan -j "$jobs" --target "${tsan_tests[@]##*/}"
for t in "${tsan_tests[@]}"; do
  echo "-- $t"
  build/tsan/tests/$t --gtest_brief=1
done
