#!/usr/bin/env bash
# Installs what is missing, builds the programs, and starts the calculator.
set -euo pipefail
cd "$(dirname "$0")"

# A desktop program needs a display; say so plainly rather than let the
# toolkit abort with its own trace.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "qarncalc needs a graphical display (DISPLAY is not set); try: xvfb-run ./run.sh" >&2
    exit 1
fi
source scripts/packages.sh

qarn_ensure_packages "${QARN_BUILD_PACKAGES[@]}"
# Only what the program needs to run: the two programs and the print module
# it loads on the first print. ./test.sh builds the rest in the same folder.
qarn_build build -- qarncalc qarncalc-cli qarncalc-print
exec ./build/bin/qarncalc "$@"
