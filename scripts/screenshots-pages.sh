#!/usr/bin/env bash
# Takes the pictures of the eight pages in docs/: starts the program on a
# virtual display, fills each page from the keyboard (Enter walks the fields
# and clicks "Calculate"), and crops the main window from the screen.
#   scripts/screenshots-pages.sh [build dir]   (needs xvfb, xdotool, imagemagick)
# QARN_SHOT_WM=wm runs openbox on the display as well.
set -euo pipefail
cd "$(dirname "$0")/.."
source tests/support/xsession.sh
qarn_picture_session 1024x768 "${1:-build}"

# Panel coordinates to screen: the panel's corner sits 2 px in and 20 px down
# (under the menu bar and the page control's frame); tabs are 50 px wide.
at() { xdotool mousemove $((X + 2 + $1)) $((Y + 20 + $2)) click 1; }
tab() { xdotool mousemove $((X + 2 + 50 * $1 + 25)) $((Y + HEIGHT - 11)) click 1; sleep 0.2; }
fill() { # fill FIRST_X FIRST_Y values...: Enter after each, the last Enter clicks
    at "$1" "$2"
    shift 2
    for value in "$@"; do
        xdotool key ctrl+a
        xdotool type --delay 20 "$value"
        xdotool key Return
    done
    xdotool key Return
    sleep 0.3
}
ticker() { at 72 60; xdotool type --delay 20 "$1"; }
shot() {
    sleep 0.3
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/page-$1.png"
}

tab 0; ticker qarn; fill 140 90 10 12 9 100; shot plan
tab 1; fill 150 72 100 50 48 500 2; shot size
tab 2; ticker qarn; fill 165 80 50 40; shot ptu-l
tab 3; ticker qarn; fill 165 80 10 1; shot ptu-s
tab 4; ticker qarn; fill 165 80 50 40; shot ptd-l
tab 5; ticker qarn; fill 165 80 10 1; shot ptd-s
tab 6; ticker qarn; fill 165 88 13.8 10 20 100 9; shot stop-l
tab 7; ticker qarn; fill 165 88 16.2 20 10 100 21; shot stop-s
echo "$out/page-*.png: ${WIDTH}x${HEIGHT}"
