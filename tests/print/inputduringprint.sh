#!/usr/bin/env bash
# The window takes no input while a page goes to the print server: keys typed
# while the hand-over waits on a stopped server must not reach the window
# (a second Print or Calculate would otherwise run inside the first print).
# Real X input, because offscreen test input bypasses the event loop's wait.
#   tests/print/inputduringprint.sh BUILD_DIR
#   (needs the private print server of QARN_CUPS_DIR, xvfb, openbox, xdotool)
set -euo pipefail
build=$(realpath "$1")
source "$(dirname "$0")/../support/xsession.sh"
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

server=$(cat "$QARN_CUPS_DIR/cupsd.pid")
kill -0 "$server" || fail "the print server is not running"
resume() { kill -CONT "$server" 2>/dev/null || true; }
trap 'resume; qarn_stop' EXIT

export QT_QPA_PLATFORM=xcb
qarn_display 800x600 wm
qarn_program "$build"
program=${qarn_pids[0]}
file=$qarn_config/qarncalc/entries.ini
xdotool windowactivate --sync "$WINDOW"
sleep 0.3

# Remember Entries keeps what the first field shows when the program ends.
xdotool key --delay 300 alt+m r
sleep 0.3
xdotool key ctrl+a type --delay 30 123.5

# Print, then at once type over the field and press Return while the print
# waits on the stopped server: the keys are queued behind Print, so they
# arrive during the wait however slow the machine is.
kill -STOP "$server"
box_title='^Selvo Qarn Stock Calculator$'
xdotool key --delay 50 ctrl+p ctrl+a 9 9 Return
typed_before_box=yes
xdotool search --onlyvisible --name "$box_title" >/dev/null 2>&1 && typed_before_box=no

# The server's deadline passes: the "not answering" box.
box=""
for _ in $(seq 150); do
    box=$(xdotool search --onlyvisible --name "$box_title" 2>/dev/null | head -1) || true
    [ -n "$box" ] && break
    sleep 0.1
done
[ -n "$box" ] || fail "no box for the stopped print server"
if [ "$typed_before_box" = no ]; then
    # A machine so slow that the keys may have come after the print: no finding.
    echo "SKIP: the print ended before the keys were sent"
    exit 77
fi
resume
xdotool windowactivate --sync "$box" key Return
sleep 0.3
xdotool windowactivate --sync "$WINDOW"
sleep 0.3
xdotool key --delay 200 alt+f e
for _ in $(seq 100); do
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$program" 2>/dev/null && fail "the program did not end"

grep -qx 'PlanA=123.5' "$file" || fail "keys typed during the print reached the window: $(grep "^PlanA=" "$file")"
echo "input during a print: not taken"
