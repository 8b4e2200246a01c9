#!/usr/bin/env bash
# The include rules that the libraries' boundaries cannot enforce. A library
# sees only the folders of the libraries it links (cmake/quill_layers.cmake),
# but a folder's qt/ subfolder and platform/sync_manager/ lie inside folders
# that Qt-free libraries see, and a relative include walks past any boundary.
# Prints each broken rule with its file and line; exits 1 when there is one.
set -uo pipefail
cd "$(dirname "$0")/.."

failed=0
report() {  # report RULE MATCHES
    [[ -z "$2" ]] && return
    echo "$1:"
    echo "$2" | sed 's/^/  /'
    failed=1
}

sources=$(git ls-files -- '*.cpp' '*.h' '*.c')
# The Qt-free core: every library folder but the Qt side.
core=$(echo "$sources" | grep -E '^(common|platform|desk/[a-z]+|conduit)/' \
    | grep -vE '(^|/)qt/|^desk/(widgets|app)/')

report "relative include (name the header from the top of the tree)" \
    "$(echo "$sources" | xargs grep -nE '^\s*#\s*include\s*"[^"]*\.\./' 2>/dev/null)"
report "Qt in the core (Qt belongs in a qt/ folder, desk/widgets or desk/app)" \
    "$(echo "$core" | xargs grep -nE '^\s*#\s*include\s*[<"](Q[A-Za-z]+|Qt[A-Za-z]+/[^>"]*)[>"]' 2>/dev/null)"
report "the core includes a qt/ header" \
    "$(echo "$core" | xargs grep -nE '^\s*#\s*include\s*"[^"]*/qt/' 2>/dev/null)"
# The address table is written by the import and read by the search: it
# stays below both, on common/ and platform/ alone, and free of Qt and GDAL.
report "desk/address includes a header of a folder above it, or GDAL's" \
    "$(echo "$sources" | grep -E '^desk/address/' \
        | xargs grep -nE '^\s*#\s*include\s*("|<(gdal|ogr|cpl))' 2>/dev/null \
        | grep -vE '#\s*include\s*"(common|platform|desk/address)/')"
# The sync stand-in is linked by the conduit and the sync program alone.
report "sync_manager used outside the conduit, quillsync and their tests" \
    "$(echo "$sources" | grep -vE '^(platform/sync_manager|conduit|tools/quillsync|tests)/' \
        | xargs grep -nE '^\s*#\s*include\s*"platform/sync_manager/' 2>/dev/null)"

if [[ $failed -eq 0 ]]; then
    echo "check_layers: every include keeps to its layer"
fi
exit $failed
