# Installs the Debian packages the project needs, quietly and only when one
# is missing. Sourced by run.sh and test.sh.

QARN_BUILD_PACKAGES=(
    build-essential cmake ninja-build
    qt6-base-dev qt6-base-dev-tools libgl-dev libcups2-dev libmpfr-dev libgmp-dev
    libxcb-damage0-dev
    fonts-liberation
    libxcb1-dev libx11-dev scdoc pkg-config bash-completion
)
# What the tests add: a virtual display, screenshots, typing, the print server,
# the buses and client of a screen reader, the screen reader itself and its
# speech server, a window manager, the two spreadsheets, the formatter, the
# package checks, two Wayland compositors (sway and KWin) with their X server
# and Qt's Wayland plugin. "A|B" names alternatives: either serves (the
# spreadsheet with or without its desktop parts, which conflict).
QARN_TEST_PACKAGES=(
    clang-format
    xvfb xauth x11-utils xdotool imagemagick
    cups cups-client cups-bsd printer-driver-cups-pdf poppler-utils
    cups-filters cups-ipp-utils avahi-daemon
    dbus-daemon at-spi2-core python3-pyatspi
    orca speech-dispatcher speech-dispatcher-espeak-ng
    openbox strace procps
    "libreoffice-calc-nogui|libreoffice-calc" gnumeric locales
    sway xwayland x11-xserver-utils qt6-wayland kwin-wayland
    dpkg-dev lintian appstream desktop-file-utils man-db
)

# Installs what is missing and never replaces or removes what is there: of
# alternatives "A|B" any one installed is enough, else A is installed.
qarn_package_installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}
qarn_ensure_packages() {
    local missing=()
    local pkg choice
    for pkg in "$@"; do
        local found=""
        local choices=()
        IFS='|' read -r -a choices <<<"$pkg"
        for choice in "${choices[@]}"; do
            qarn_package_installed "$choice" && found=$choice && break
        done
        [ -n "$found" ] || missing+=("${choices[0]}")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    # Another install may hold the package lock for a while: wait for it.
    local lock=(-o DPkg::Lock::Timeout=600)
    $sudo apt-get "${lock[@]}" update -qq >/dev/null
    # --no-remove: an install that would take a package away fails instead.
    DEBIAN_FRONTEND=noninteractive $sudo apt-get "${lock[@]}" install -y -qq --no-remove \
        "${missing[@]}" >/dev/null
}

# qarn_build [DIR [CMAKE-OPTION...] [-- TARGET...]]: configures DIR once and
# builds the targets named after "--", or everything.
qarn_build() {
    local dir=${1:-build}
    shift || true
    local options=() targets=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        options+=("$1")
        shift
    done
    [ $# -gt 0 ] && shift && targets=("$@")
    set -- "${options[@]}"
    if [ ! -f "$dir/CMakeCache.txt" ]; then
        local launcher=()
        # A compiler cache, where the machine has one, makes rebuilds of
        # other checkouts cheap; nothing depends on it.
        command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
        cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" "$@" >/dev/null
    elif [ $# -gt 0 ]; then
        # Options given to an existing build tree apply to it as well.
        cmake -S . -B "$dir" "$@" >/dev/null
    fi
    # The build's own status decides, not the filter's (which fails when the
    # build printed nothing but progress lines).
    local status=0
    local only=()
    [ ${#targets[@]} -gt 0 ] && only=(--target "${targets[@]}")
    cmake --build "$dir" -j"$(nproc)" "${only[@]}" | grep -vE '^\[[0-9]+/[0-9]+\]' || status=${PIPESTATUS[0]}
    return "$status"
}
