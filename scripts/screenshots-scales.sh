#!/usr/bin/env bash
# Takes the pictures of the splash, the About window and the Plan page at
# scales 1, 1.5 and 2 in docs/ (scale-S-splash.png, scale-S-about.png,
# scale-S-plan.png): the program on a 1920x1080 virtual display with
# QT_SCALE_FACTOR=S, each window cropped from the screen.
#   scripts/screenshots-scales.sh [build dir]   (needs xvfb, xdotool, imagemagick)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
out=${QARN_SHOT_DIR:-docs}
source tests/support/xsession.sh

# The window named $1 once visible: WINDOW and its GEOMETRY (WxH+X+Y) set.
window() {
    local _ info
    WINDOW=""
    for _ in $(seq 200); do
        WINDOW=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1) || true
        [ -n "$WINDOW" ] && break
        sleep 0.1
    done
    [ -n "$WINDOW" ] || { echo "$1 did not come up" >&2; exit 1; }
    info=$(xwininfo -id "$WINDOW")
    GEOMETRY="$(sed -n 's/^ *Width: *//p' <<<"$info")x$(sed -n 's/^ *Height: *//p' <<<"$info")"
    GEOMETRY+="+$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")"
    GEOMETRY+="+$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")"
}
shot() { sleep 0.5; import -window root -crop "$GEOMETRY" +repage "$out/scale-$1.png"; }

for scale in 1 1.5 2; do
    qarn_display 1920x1080
    config=$(mktemp -d)
    QT_SCALE_FACTOR=$scale XDG_CONFIG_HOME=$config "$build/bin/qarncalc" >/dev/null 2>&1 &
    qarn_pids=($! "${qarn_pids[@]}")
    window Splash
    shot "$scale-splash"
    window 'Selvo Qarn Stock Market Calculator'
    sleep 0.5
    xdotool windowfocus --sync "$WINDOW"
    for value in 10 12 9 100; do
        xdotool type --delay 20 "$value"
        xdotool key Return
    done
    xdotool key Return
    shot "$scale-plan"
    xdotool key Escape alt
    xdotool key Right Right Right Return Return
    window About
    shot "$scale-about"
    echo "scale $scale: About $GEOMETRY"
    qarn_stop
    qarn_pids=()
    rm -rf "$config"
done
