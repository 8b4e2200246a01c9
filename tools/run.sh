#!/usr/bin/env bash
# Builds quilldesk (folder build) and starts it on the bundled map. Without
# arguments it opens the sample breadcrumb trail through Washington, DC;
# arguments are passed to quilldesk (a trail file to open).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/setup.sh"
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$top/build" -j "${QUILL_JOBS:-$(nproc)}"
program="$top/build/desk/quilldesk"
if [[ ! -x "$program" ]]; then
  echo "run: built; the desktop program is not part of this build yet"
  exit 0
fi
if [[ $# -eq 0 ]]; then
  set -- "$top/data/trail_washington_dc.csv"
fi
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  exec xvfb-run -a "$program" "$@"
fi
exec "$program" "$@"
