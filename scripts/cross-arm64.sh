#!/usr/bin/env bash
# Builds qarncalc-cli for arm64 (where long double is not the x87 format, so
# the MPFR backend is chosen), runs it under qemu-user over generated clicks,
# and requires its batch output to equal the x86 build's byte for byte.
#
#   scripts/cross-arm64.sh [HOST_BUILD_DIR]   (default: build)
#
# Needs Debian's cross compiler, libmpfr-dev:arm64 (multiarch) and qemu-user;
# installs them when it can, and otherwise says in one line why it skipped.
set -euo pipefail
cd "$(dirname "$0")/.."
host=${1:-build}
cross=build-arm64
count=300000

skip() {
    echo "cross-arm64: skipped: $*"
    exit 0
}

[ "$(dpkg --print-architecture 2>/dev/null)" = amd64 ] || skip "the host is not amd64"
[ -x "$host/bin/qarncalc-cli" ] && [ -x "$host/bin/calc-differential" ] ||
    skip "no host build in $host"

installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}
needed=(g++-aarch64-linux-gnu libmpfr-dev:arm64 qemu-user)
missing=()
for pkg in "${needed[@]}"; do installed "$pkg" || missing+=("$pkg"); done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo -n true 2>/dev/null || skip "cannot install ${missing[*]} (not root, no sudo)"
        sudo="sudo -n"
    fi
    lock=(-o DPkg::Lock::Timeout=600)
    if ! dpkg --print-foreign-architectures | grep -qx arm64; then
        $sudo dpkg --add-architecture arm64 || skip "cannot add the arm64 architecture"
    fi
    $sudo apt-get "${lock[@]}" update -qq >/dev/null 2>&1 || skip "apt-get update failed"
    DEBIAN_FRONTEND=noninteractive $sudo apt-get "${lock[@]}" install -y -qq "${missing[@]}" \
        >/dev/null 2>&1 || skip "cannot install ${missing[*]}"
fi

if [ ! -f "$cross/CMakeCache.txt" ]; then
    cmake -S . -B "$cross" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_PROCESSOR=aarch64 \
        -DCMAKE_CXX_COMPILER=aarch64-linux-gnu-g++ \
        -DCMAKE_FIND_ROOT_PATH=/usr/aarch64-linux-gnu \
        -DCMAKE_LIBRARY_PATH=/usr/lib/aarch64-linux-gnu \
        -DQARN_BUILD_GUI=OFF -DBUILD_TESTING=OFF >/dev/null
fi
backend=$(sed -n 's/^QARN_EXTENDED:STRING=//p' "$cross/CMakeCache.txt")
[ "$backend" = mpfr ] || { echo "cross-arm64: expected the mpfr backend, got '$backend'"; exit 1; }
cmake --build "$cross" --target qarncalc-cli -j2 | grep -vE '^\[[0-9]+/[0-9]+\]' || true
test "${PIPESTATUS[0]}" -eq 0

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$host/bin/calc-differential" generate "$count" >"$work/cases"
"$host/bin/qarncalc-cli" --batch <"$work/cases" >"$work/x86"
QEMU_LD_PREFIX=/usr/aarch64-linux-gnu qemu-aarch64 -L /usr/aarch64-linux-gnu \
    -E LD_LIBRARY_PATH=/usr/lib/aarch64-linux-gnu \
    "$cross/bin/qarncalc-cli" --batch <"$work/cases" >"$work/arm64"
if ! cmp "$work/x86" "$work/arm64"; then
    echo "cross-arm64: the arm64 (mpfr) build answers differently from the x86 build:"
    diff "$work/x86" "$work/arm64" | head -20
    exit 1
fi
echo "cross-arm64: $count generated clicks: arm64 under qemu equals x86 byte for byte"
