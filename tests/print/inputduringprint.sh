#!/usr/bin/env bash
# The real program under a virtual display, with real X input, while a page
# drips to a print server of our own (tests/print/fakeipp.py): the window
# takes input during the print, a second Print is refused at once with
# "Printing in progress" (a box before the first print's deadline), keys typed
# meanwhile reach the window, and SIGTERM during the print ends the program
# within 5 s, keeping what was typed (Remember Entries).
#   tests/print/inputduringprint.sh BUILD_DIR
#   (needs xvfb, openbox, xdotool)
set -euo pipefail
build=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
source "$here/../support/xsession.sh"
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
now_ms() { date +%s%3N; }
unset LPDEST PRINTER

out=$(mktemp -d)
exec {server}< <(exec /usr/bin/python3 "$here/fakeipp.py" drip:send "$out")
read -r -t 20 -u "$server" port || fail "the fake IPP server did not start"
qarn_pids+=("$(pgrep -f -n "fakeipp.py drip:send $out")")
export CUPS_SERVER=127.0.0.1:$port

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

# Print; while the page drips, Print again: refused at once, in a box.
box_title='^Selvo Qarn Stock Calculator$'
start=$(now_ms)
xdotool key ctrl+p
sleep 0.5
xdotool key ctrl+p
box=""
for _ in $(seq 100); do
    box=$(xdotool search --onlyvisible --name "$box_title" 2>/dev/null | head -1) || true
    [ -n "$box" ] && break
    sleep 0.05
done
[ -n "$box" ] || fail "no box for the second Print"
took=$(($(now_ms) - start))
[ "$took" -lt 2500 ] || fail "the box came after $took ms: the first print's own, not the refusal"
xdotool windowactivate --sync "$box" key Return
# Keys typed during the print reach the window.
xdotool windowactivate --sync "$WINDOW"
xdotool key ctrl+a type --delay 30 99
sleep 0.3

# SIGTERM while the page still drips: the program ends within 5 s.
kill -0 "$program" || fail "the program ended early"
start=$(now_ms)
kill -TERM "$program"
while kill -0 "$program" 2>/dev/null; do
    [ $(($(now_ms) - start)) -lt 5000 ] || fail "the program did not end within 5 s of SIGTERM"
    sleep 0.05
done
echo "SIGTERM during the print: ended in $(($(now_ms) - start)) ms"
rm -rf "$out"

grep -qx 'PlanA=99' "$file" || fail "keys typed during the print did not reach the window: $(grep "^PlanA=" "$file")"
echo "input during a print: taken; a second Print refused"
