#!/usr/bin/env bash
# Copy Results pasted into the real Gnumeric on a virtual display: its paste
# must take the "Biff8" sheet, the flavour whose cells are numbers and texts
# by type (tst_copyresults_spreadsheet reads that flavour in every locale).
#   tests/pages/gnumeric_paste.sh QARNCALC
#   (needs xvfb, openbox, xdotool, gnumeric)
set -euo pipefail
program=$(realpath "$1")
command -v gnumeric >/dev/null || { echo "SKIP: no Gnumeric here (gnumeric)"; exit 0; }

source "$(dirname "$0")/../support/xsession.sh"
qarn_scratch

export HOME=$work XDG_CONFIG_HOME=$work/config
qarn_display 1024x768 wm

# Waits for a visible window whose name matches, and gives it the focus.
activate() {
    local window=""
    for _ in $(seq 300); do
        window=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1) || true
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || fail "no window named $1"
    xdotool windowactivate --sync "$window"
    sleep 0.5
}

"$program" >"$work/program.log" 2>&1 &
qarn_keep $!
activate '^Selvo Qarn Stock Market Calculator$'
# The Plan page from the keyboard: four fields, then Enter on Calculate.
for text in 10 12 9 100; do xdotool key ctrl+a type --delay 30 "$text"; xdotool key Return; done
xdotool key Return
sleep 0.3
xdotool key ctrl+shift+c

GNM_DEBUG=clipboard gnumeric >"$work/gnumeric.log" 2>&1 &
qarn_keep $!
activate 'Gnumeric'
xdotool key ctrl+v
for _ in $(seq 200); do
    grep -q '^Received [0-9]* bytes of table for target' "$work/gnumeric.log" && break
    sleep 0.1
done
taken=$(grep -o 'for target .*' "$work/gnumeric.log" | head -1 || true)
[ "$taken" = "for target Biff8" ] ||
    fail "Gnumeric's paste took ${taken:-nothing}: $(grep -i 'target' "$work/gnumeric.log" | tr '\n' ' ')"
echo "Gnumeric pasted the Biff8 sheet"
