#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh

qarn_ensure_packages "${QARN_BUILD_PACKAGES[@]}" "${QARN_TEST_PACKAGES[@]}"
qarn_build build
ctest --test-dir build --output-on-failure -j"$(nproc)"
