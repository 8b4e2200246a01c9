#!/usr/bin/env bash
# Checks the include rules of the layers, then builds every test with
# AddressSanitizer and UndefinedBehaviorSanitizer in its own folder
# (build-asan) and runs them all, runs them once more in the normal,
# optimised build (build), and runs the core tests under ThreadSanitizer
# (build-tsan, tools/test_tsan.sh).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/setup.sh"
"$top/tools/check_layers.sh"
jobs=${QUILL_JOBS:-$(nproc)}  # QUILL_JOBS limits the build and test jobs
cmake -S "$top" -B "$top/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILL_SANITIZE=ON >/dev/null
cmake --build "$top/build-asan" -j "$jobs"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$top/build-asan" --output-on-failure -j "$jobs"

cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$top/build" -j "$jobs" --target quill_tests
ctest --test-dir "$top/build" --output-on-failure -j "$jobs"

QUILL_JOBS=$jobs "$top/tools/test_tsan.sh"
