# A virtual display of its own for the picture scripts and the tests that
# drive the program on X, with the program on it, to be sourced:
#   source tests/support/xsession.sh
#   qarn_display 1024x768 [wm]   a free display (and openbox on it), DISPLAY set
#   qarn_program BUILD_DIR       starts the program and waits for its window:
#                                WINDOW, X, Y, WIDTH, HEIGHT set
#   qarn_window TITLE [WHAT]     the same for another window of the program
#   qarn_picture_session SIZE BUILD_DIR
#                                both, for a picture script: openbox as well
#                                when QARN_SHOT_WM=wm; `out` set to where the
#                                pictures go (QARN_SHOT_DIR, else docs)
# and for the test scripts:
#   qarn_scratch                 a scratch folder of the script's own: `work`
#                                set, removed when the script exits
#   qarn_keep PID                stops PID when the script exits, before the
#                                display it runs on
#   fail TEXT                    says FAIL: TEXT on standard error, exits 1
# Everything started here or kept is stopped by its own id when the script
# exits, and the scratch folder removed; a script needs no trap of its own.

qarn_pids=()
qarn_stop() {
    local pid
    for pid in "${qarn_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${qarn_pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    [ -z "${qarn_config:-}" ] || rm -rf "$qarn_config"
    [ -z "${qarn_work:-}" ] || rm -rf "$qarn_work"
}
trap qarn_stop EXIT

qarn_scratch() {
    qarn_work=$(mktemp -d)
    work=$qarn_work
}

qarn_keep() {
    qarn_pids=("$1" "${qarn_pids[@]}")
}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

qarn_display() {
    local size=$1 fd number
    exec {fd}<> <(:)
    Xvfb -displayfd "$fd" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
    qarn_pids+=($!)
    read -r -t 10 -u "$fd" number || { echo "Xvfb did not start" >&2; exit 1; }
    exec {fd}<&-
    export DISPLAY=:$number
    if [ "${2:-}" = wm ]; then
        openbox --sm-disable >/dev/null 2>&1 &
        qarn_pids+=($!)
        local _
        for _ in $(seq 50); do
            xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
            sleep 0.1
        done
        echo "openbox did not start" >&2
        exit 1
    fi
}

qarn_program() {
    local build=$1
    # A configuration of its own: no entries kept from an earlier run.
    qarn_config=$(mktemp -d)
    XDG_CONFIG_HOME=$qarn_config "$build/bin/qarncalc" >/dev/null 2>&1 &
    qarn_pids=($! "${qarn_pids[@]}")
    qarn_window 'Selvo Qarn Stock Market Calculator' "the main window"
    # Past the start-up pause, painted; its place is read again, as the
    # window manager may have moved it meanwhile.
    sleep 1
    qarn_window 'Selvo Qarn Stock Market Calculator' "the main window"
}

# qarn_window TITLE [WHAT]: waits for the visible window titled TITLE (20 s
# at most, else says WHAT did not come up and exits); WINDOW, X, Y, WIDTH,
# HEIGHT set.
qarn_window() {
    local title=$1 what=${2:-$1} _
    WINDOW=""
    for _ in $(seq 100); do
        WINDOW=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -1) || true
        [ -n "$WINDOW" ] && break
        sleep 0.2
    done
    [ -n "$WINDOW" ] || { echo "$what did not come up" >&2; exit 1; }
    # The client area's place on the screen; under a window manager the
    # window is reparented into a frame, and only xwininfo counts it in.
    local info
    info=$(xwininfo -id "$WINDOW")
    X=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
    Y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
    WIDTH=$(sed -n 's/^ *Width: *//p' <<<"$info")
    HEIGHT=$(sed -n 's/^ *Height: *//p' <<<"$info")
}

qarn_picture_session() {
    out=${QARN_SHOT_DIR:-docs}
    qarn_display "$1" "${QARN_SHOT_WM:-}"
    qarn_program "$2"
}
