#!/usr/bin/env bash
# Takes docs/risk-planner.png: the Risk Planner opened with Ctrl+R on the
# main window, the first worked example typed from the keyboard (Enter walks
# the fields and clicks "Calculate"), cropped from the screen.
#   scripts/screenshots-planner.sh [build dir]   (needs xvfb, xdotool, imagemagick)
# QARN_SHOT_WM=wm runs openbox on the display as well.
set -euo pipefail
cd "$(dirname "$0")/.."
source tests/support/xsession.sh
qarn_picture_session 1024x768 "${1:-build}"

xdotool windowactivate --sync "$WINDOW" 2>/dev/null || xdotool windowfocus --sync "$WINDOW"
xdotool key ctrl+r
planner=""
for _ in $(seq 50); do
    planner=$(xdotool search --onlyvisible --name '^Risk Planner$' 2>/dev/null | head -1) || true
    [ -n "$planner" ] && break
    sleep 0.1
done
[ -n "$planner" ] || { echo "the Risk Planner did not come up" >&2; exit 1; }
sleep 0.5
# Equity, Risk, its unit, Entry Price, Stop Loss, the four commissions,
# Share Step, Max Position, Avg Volume, then Target 1's price.
for value in 50000 1 - 30 28.80 0.005 0 0 1.00 1 25 500 33; do
    if [ "$value" != - ]; then
        xdotool key ctrl+a
        xdotool type --delay 20 "$value"
    fi
    xdotool key Return
done
# Target 1's share, the three rows below: nothing; then "Calculate".
for _ in $(seq 7); do
    xdotool key Return
done
xdotool key Return
sleep 0.5
info=$(xwininfo -id "$planner")
px=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
py=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
pw=$(sed -n 's/^ *Width: *//p' <<<"$info")
ph=$(sed -n 's/^ *Height: *//p' <<<"$info")
import -window root -crop "${pw}x${ph}+${px}+${py}" +repage "$out/risk-planner.png"
echo "$out/risk-planner.png"
