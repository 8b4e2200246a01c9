#!/usr/bin/env bash
# Builds every test with AddressSanitizer and UndefinedBehaviorSanitizer in its
# own folder (build-asan) and runs them all. Then runs them once more in the
# normal, optimised build (build).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/setup.sh"
jobs=${QUILL_JOBS:-$(nproc)}  # QUILL_JOBS limits the build and test jobs
cmake -S "$top" -B "$top/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILL_SANITIZE=ON >/dev/null
cmake --build "$top/build-asan" -j "$jobs"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$top/build-asan" --output-on-failure -j "$jobs"

cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$top/build" -j "$jobs" --target quill_tests quill_qt_tests
ctest --test-dir "$top/build" --output-on-failure -j "$jobs"
