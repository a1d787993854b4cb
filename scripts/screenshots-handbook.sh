#!/usr/bin/env bash
# Takes docs/handbook.png: Help, Handbook (Shift+F1) opened over the main
# window and turned to the Size page's explanation, on a virtual display of its own.   scripts/screenshots-handbook.sh [build dir]
set -euo pipefail
cd "$(dirname "$0")/.."
source tests/support/xsession.sh
qarn_picture_session 1024x768 "${1:-build}"

xdotool key shift+F1
handbook=""
for _ in $(seq 50); do
    handbook=$(xdotool search --onlyvisible --name '^Qarn Calc Handbook$' 2>/dev/null | head -1) || true
    [ -n "$handbook" ] && break
    sleep 0.2
done
[ -n "$handbook" ] || { echo "the handbook did not open" >&2; exit 1; }
# Down to the Size page's fields and results.
xdotool key --window "$handbook" Next Next
sleep 0.5
info=$(xwininfo -id "$handbook")
x=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
width=$(sed -n 's/^ *Width: *//p' <<<"$info")
height=$(sed -n 's/^ *Height: *//p' <<<"$info")
import -window root -crop "${width}x${height}+${x}+${y}" +repage "$out/handbook.png"
echo "$out/handbook.png"
