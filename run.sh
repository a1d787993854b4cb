#!/usr/bin/env bash
# Installs what is missing, builds, and starts the calculator.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh

qarn_ensure_packages "${QARN_BUILD_PACKAGES[@]}"
qarn_build build
exec ./build/bin/qarncalc "$@"
