#!/usr/bin/env bash
# Installs what is missing, builds, and starts the calculator.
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
qarn_build build
exec ./build/bin/qarncalc "$@"
