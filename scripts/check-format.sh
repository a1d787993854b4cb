#!/usr/bin/env bash
# Fails when a C++ source or header differs from what .clang-format makes of
# it. Hand-aligned tables are fenced with "// clang-format off" / "on".
set -euo pipefail
cd "$(dirname "$0")/.."
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t sources < <(git ls-files -co --exclude-standard '*.cpp' '*.h')
else
    mapfile -t sources < <(find app bench calc cli fuzz tests ui -name '*.cpp' -o -name '*.h')
fi
clang-format --dry-run --Werror "${sources[@]}"
