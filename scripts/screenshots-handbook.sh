#!/usr/bin/env bash
# Takes docs/handbook.png: Help, Handbook (Shift+F1) opened over the main
# window and turned to the Size page's explanation, on a virtual display of
# its own.   scripts/screenshots-handbook.sh [build dir]
set -euo pipefail
cd "$(dirname "$0")/.."
source tests/support/xsession.sh
qarn_picture_session 1024x768 "${1:-build}"

xdotool key shift+F1
qarn_window 'Qarn Calc Handbook' "the handbook"
# Down to the Size page's fields and results.
xdotool key --window "$WINDOW" Next Next
sleep 0.5
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/handbook.png"
echo "$out/handbook.png"
