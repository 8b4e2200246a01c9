#!/usr/bin/env bash
# Builds the core tests with ThreadSanitizer in their own folder (build-tsan)
# and runs them: the serial reader thread and everything else of the core.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/setup.sh"
cmake -S "$top" -B "$top/build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILL_TSAN=ON >/dev/null
cmake --build "$top/build-tsan" -j "${QUILL_JOBS:-8}" --target quill_tests
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" "$top/build-tsan/tests/quill_tests" "$@"
