#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh

qarn_ensure_packages "${QARN_BUILD_PACKAGES[@]}" "${QARN_TEST_PACKAGES[@]}"
scripts/check-format.sh
scripts/check-layers.sh
# The warning set as errors: a new warning fails the run.
qarn_build build -DQARN_WERROR=ON
ctest --test-dir build --output-on-failure -j"$(nproc)"
# The same digits on another architecture: an arm64 build under qemu-user
# (says so in one line and passes when the tools cannot be installed).
scripts/cross-arm64.sh build
