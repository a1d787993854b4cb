#!/usr/bin/env bash
# Takes docs/focused-calculate.png (the focus ring on "Calculate" after an
# Enter walk) and docs/context-menu.png (Copy Results on a page's context
# menu): the program on a virtual display of its own, driven by keys and
# the mouse.   tests/a11y/screenshots.sh [build dir]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}

exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
read -r -u "$fd" number
export DISPLAY=:$number
"$build/bin/qarncalc" >/dev/null 2>&1 &
app=$!
trap 'kill $app $xvfb 2>/dev/null' EXIT

window=""
for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name '^Selvo Qarn Stock Market Calculator$' 2>/dev/null | head -1) || true
    [ -n "$window" ] && break
    sleep 0.2
done
[ -n "$window" ] || { echo "the main window did not come up" >&2; exit 1; }
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"

# The focus starts in the first field; Enter walks on and clicks "Calculate".
for value in 10 12 9 100; do
    xdotool key ctrl+a
    xdotool type --delay 20 "$value"
    xdotool key Return
done
xdotool key Return
sleep 0.5
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage docs/focused-calculate.png

# Right click on the page, beside the results.
xdotool mousemove $((X + 260)) $((Y + 190)) click 3
sleep 0.5
import -window root -crop "$((WIDTH + 60))x${HEIGHT}+${X}+${Y}" +repage docs/context-menu.png
echo "docs/focused-calculate.png, docs/context-menu.png"
