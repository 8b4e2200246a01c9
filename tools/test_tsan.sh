#!/usr/bin/env bash
# Builds the core tests with ThreadSanitizer in their own folder (build-tsan),
# with the programs and the bundled map they run, and runs every core test
# runner: the serial reader thread, the county pool of a folder import and
# everything else of the core. Options go to each runner
# (e.g. --gtest_filter='serial*').
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/setup.sh"
cmake -S "$top" -B "$top/build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILL_TSAN=ON >/dev/null
cmake --build "$top/build-tsan" -j "${QUILL_JOBS:-$(nproc)}" --target quill_core_tests
failed=0
for runner in "$top"/build-tsan/tests/quill_*_tests; do
  [[ -x "$runner" && "$runner" != *_qt_tests ]] || continue
  echo "== $(basename "$runner")"
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" "$runner" --gtest_brief=1 "$@" || failed=1
done
exit $failed
