#!/usr/bin/env bash
# Takes docs/focused-calculate.png (the focus ring on "Calculate" after an
# Enter walk) and docs/context-menu.png (Copy Results on a page's context
# menu): the program on a virtual display of its own, driven by keys and
# the mouse.   scripts/screenshots-focus.sh [build dir]
set -euo pipefail
cd "$(dirname "$0")/.."
source tests/support/xsession.sh
qarn_picture_session 800x600 "${1:-build}"

# The focus starts in the first field; Enter walks on and clicks "Calculate".
for value in 10 12 9 100; do
    xdotool key ctrl+a
    xdotool type --delay 20 "$value"
    xdotool key Return
done
xdotool key Return
sleep 0.5
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/focused-calculate.png"

# Right click on the page, beside the results.
xdotool mousemove $((X + 260)) $((Y + 190)) click 3
sleep 0.5
import -window root -crop "$((WIDTH + 60))x${HEIGHT}+${X}+${Y}" +repage "$out/context-menu.png"
echo "$out/focused-calculate.png, $out/context-menu.png"
