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

xdotool windowactivate --sync "$WINDOW"
xdotool key ctrl+r
qarn_window 'Risk Planner' || { echo "the Risk Planner did not come up" >&2; exit 1; }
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
for _ in $(seq 8); do
    xdotool key Return
done
sleep 0.5
qarn_window 'Risk Planner'
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/risk-planner.png"
echo "$out/risk-planner.png"
