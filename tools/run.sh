#!/usr/bin/env bash
# Builds quilldesk (folder build) and starts it on the bundled map.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/setup.sh"
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$top/build" -j "$(nproc)"
program="$top/build/desk/quilldesk"
if [[ ! -x "$program" ]]; then
  echo "run: built; the desktop program is not part of this build yet"
  exit 0
fi
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  exec xvfb-run -a "$program" "$@"
fi
exec "$program" "$@"
