#!/usr/bin/env bash
# Fails when a source includes across the layers the wrong way:
#   calc/          standard C++ only: no Qt, nothing of another folder
#   ui/platform/   the OS-facing layer: no window code (ui/ outside ui/platform)
#   print/         the print loader and module: no window code either
# Each offending line is printed as FILE:LINE: #include ...
set -euo pipefail
cd "$(dirname "$0")/.."

status=0
# check FOLDER PATTERN WHY: every #include in FOLDER matching PATTERN is wrong.
check() {
    local folder=$1 pattern=$2 why=$3 found
    [ -d "$folder" ] || return 0
    found=$(grep -rnE --include='*.cpp' --include='*.h' --include='*.h.in' \
        "^[[:space:]]*#[[:space:]]*include[[:space:]]*$pattern" "$folder" || true)
    if [ -n "$found" ]; then
        echo "$found"
        echo "^ $why" >&2
        status=1
    fi
}

check calc '(<Q|<q|"(ui|app|cli|print|bench|tests|fuzz)/)' \
    "calc/ is standard C++: no Qt and nothing of the layers above it"
check ui/platform '"(ui/[^p]|ui/p[^l]|app/|cli/|print/|tests/)' \
    "the platform layer never includes window code or the layers above it"
check print '"(ui/[^p]|ui/p[^l]|app/|cli/|tests/)' \
    "the print loader and module never include window code"
exit "$status"
