#!/usr/bin/env bash
# Remember Entries in the real program, one process after another, driven from
# the keyboard on a virtual display with a window manager: check the item and
# type, exit; a second start must show the text (its exit saves it again);
# unchecking deletes the file; an unchecked run touches nothing in the
# configuration folder but one look at whether it exists; two copies keep a
# page whole; a FIFO in the file's place neither holds up nor goes unsaid;
# SIGTERM, SIGHUP, SIGINT and the end of the X server keep what was typed.
#   tests/remember/realrun.sh QARNCALC [SCREENSHOT.png]
#   (needs xvfb, openbox, xdotool, imagemagick, strace, procps)
set -euo pipefail
program=$(realpath "$1")
shot=${2:-}

source "$(dirname "$0")/../support/xsession.sh"
qarn_scratch

# A display of our own with a window manager up (activating a window needs
# it up, not merely started); its settings stay in the scratch folder.
HOME=$work qarn_display 800x600 wm

config=$work/config
mkdir -p "$config"
file=$config/qarncalc/entries.ini

# Starts the program (optionally under a wrapper), waits for its window and
# gives it the focus.
title='^Selvo Qarn Stock Market Calculator$'
start() {
    local before
    before=$(xdotool search --onlyvisible --name "$title" 2>/dev/null || true)
    XDG_CONFIG_HOME=$config "$@" "$program" >"$work/out" 2>&1 &
    app=$!
    qarn_keep "$app"
    window=""
    for _ in $(seq 100); do
        # The window of this start, not one of a copy already running.
        window=$(xdotool search --onlyvisible --name "$title" 2>/dev/null |
            grep -vxF "${before:-none}" | head -1) || true
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || fail "the main window did not come up"
    xdotool windowactivate --sync "$window"
    sleep 0.5
}
# File, Exit from the keyboard, then wait for the program to end.
quit() {
    xdotool key --delay 200 alt+f e
    wait "$app" || fail "the program ended with status $?"
}
modeItem() { xdotool key --delay 300 alt+m r; sleep 0.3; }
# Closes two copies, the first started ($first, $firstWindow) first, then
# the second ($second, whose window is the last started, $window).
quitBoth() {
    xdotool windowactivate --sync "$firstWindow"
    sleep 0.3
    app=$first quit
    xdotool windowactivate --sync "$window"
    sleep 0.3
    app=$second quit
}
# Waits for the error box (its title is the program's), closes it with Enter
# and gives the main window the keyboard back; WHAT names the box on failure.
closeErrorBox() {
    local box="" _
    for _ in $(seq 50); do
        box=$(xdotool search --onlyvisible --name '^Selvo Qarn Stock Calculator$' 2>/dev/null | head -1) || true
        [ -n "$box" ] && break
        sleep 0.1
    done
    [ -n "$box" ] || fail "no error box for $1"
    xdotool windowactivate --sync "$box" key Return
    sleep 0.3
    xdotool windowactivate --sync "$window"
}

# 1. Check the item, type into the first field, exit.
start
if [ -n "$shot" ]; then
    xdotool key alt+m
    sleep 0.5
    # The window in its frame, read from the screen so that the open menu,
    # a window of its own, is in the picture.
    import -window "$window" -frame -screen "$shot"
    xdotool key Escape Escape
    sleep 0.3
fi
modeItem
[ -f "$file" ] || fail "checking the item wrote no file"
xdotool key ctrl+a type --delay 30 123.5
quit
grep -qx 'PlanA=123.5' "$file" || fail "the typed text was not kept: $(cat "$file")"

# 2. A new process shows it again: its own exit writes back what it shows.
start
quit
grep -qx 'PlanA=123.5' "$file" || fail "the second start lost the text: $(cat "$file")"
grep -qx 'Version=1' "$file" || fail "no version in $(cat "$file")"

# 3. Unchecking deletes the file and the program's folder.
start
modeItem
[ ! -e "$file" ] || fail "unchecking left the file"
quit
[ ! -e "$config/qarncalc" ] || fail "the program's folder was left behind"

# 4. Unchecked, the program makes one look in its folder and no more.
start strace -f -qq -e trace=%file -o "$work/trace"
xdotool type --delay 30 77
quit
touched=$(grep -F "$config/qarncalc" "$work/trace" || true)
lines=$(printf '%s\n' "$touched" | grep -c . || true)
[ "$lines" -eq 1 ] && printf '%s\n' "$touched" | grep -Eq '(stat|access)[a-z0-9]*\(.*/qarncalc(/entries\.ini)?"' ||
    fail "unchecked, the program touched its folder: $touched"
[ ! -e "$config/qarncalc" ] || fail "unchecked, the program created its folder"

# 5. The end of the session (SIGTERM), a hang-up (SIGHUP) and Ctrl+C in the
# terminal (SIGINT) keep what was typed, as closing the window does. SIGINT
# as a terminal leaves it: not ignored, as a script's background job has it.
start
modeItem
for signal in TERM HUP INT; do
    case $signal in
    HUP) start ;;
    INT) start env --default-signal=INT ;;
    esac
    xdotool key ctrl+a type --delay 30 "4$signal"
    # The keys and the signal reach the program by different ways: the keys first.
    sleep 1
    kill -"$signal" "$app"
    wait "$app" || fail "SIG$signal: the program ended with status $?"
    grep -qx "PlanA=4$signal" "$file" || fail "SIG$signal lost the typed text: $(cat "$file")"
done

# 5b. A second SIGTERM while the first one's save is under way changes
# nothing: the save completes and the program ends as after one. Each fsync
# is held for a while, so that the second signal comes while the new text
# sits written but not yet in place.
saving() { compgen -G "$file.??????" >/dev/null; }
start strace -f -qq -o /dev/null -e trace=fsync -e inject=fsync:delay_enter=3000000
child=$(pgrep -P "$app")
xdotool key ctrl+a type --delay 30 5TERM
# The keys and the signal reach the program by different ways: the keys first.
sleep 1
kill -TERM "$child"
for _ in $(seq 200); do saving && break; sleep 0.05; done
saving || fail "SIGTERM started no save"
kill -TERM "$child"
wait "$app" || fail "a second SIGTERM during the save: the program ended with status $?"
grep -qx 'PlanA=5TERM' "$file" || fail "a second SIGTERM during the save lost the text: $(cat "$file")"
saving && fail "a second SIGTERM during the save left a partial file beside $file"

# 6. Two copies at once, each changing another page: both changes are kept.
start
first=$app firstWindow=$window
xdotool key ctrl+a type --delay 30 20
start
second=$app
xdotool key ctrl+Tab
sleep 0.3
xdotool key ctrl+a type --delay 30 7
quitBoth
grep -qx 'PlanA=20' "$file" || fail "the first copy's change was lost: $(cat "$file")"
grep -qx 'SizeA=7' "$file" || fail "the second copy's change was lost: $(cat "$file")"

# 6b. Two copies change the same page and calculate: the page is kept whole,
# so the results kept are those its kept entries give.
calculatePlan() { # FIELD-INDEX TEXT: from the Plan page's first field
    xdotool key ctrl+Prior
    sleep 0.3
    for _ in $(seq "$1"); do xdotool key Return; done
    xdotool key ctrl+a type --delay 30 "$2"
    for _ in $(seq $((4 - $1))); do xdotool key Return; done
    xdotool key Return
    sleep 0.3
}
start
first=$app firstWindow=$window
calculatePlan 0 12
start
second=$app
calculatePlan 1 30
quitBoth
kept() { sed -n "s/^$1=//p" "$file"; }
given=$("$(dirname "$program")/qarncalc-cli" plan "$(kept PlanA)" "$(kept PlanB)" "$(kept PlanC)" "$(kept PlanD)" || true)
shown=$(for label in P1 P2 P3; do
    [ -n "$(kept $label)" ] && echo "$label=$(kept $label)"
done)
[ "$(kept PlanB)" = 30 ] || fail "the copy that closed last lost its entry: $(cat "$file")"
[ -n "$shown" ] || fail "no results kept: the copies did not calculate: $(cat "$file")"
[ "$shown" = "$given" ] ||
    fail "the kept results are not those of the kept entries: $shown against $given in $(cat "$file")"

# 7. Unchecking in one copy holds when the other, still checked, closes.
start
first=$app firstWindow=$window
start
second=$app
xdotool type --delay 30 9
xdotool windowactivate --sync "$firstWindow"
sleep 0.3
modeItem
app=$first quit
[ ! -e "$file" ] || fail "unchecking left the file"
xdotool windowactivate --sync "$window"
sleep 0.3
app=$second quit
[ ! -e "$file" ] || fail "the other copy brought the file back: $(cat "$file")"

# 8. An unwritable configuration folder: checking says so in the error box and
# on standard error, and the program goes on.
config=$work/unwritable
mkdir -p "$config"
echo 'not a folder' >"$config/qarncalc"
start
modeItem
closeErrorBox "the failed save"
quit
grep -q "^Remember Entries: cannot save the entries to $config/qarncalc/entries.ini: " "$work/out" ||
    fail "nothing on standard error: $(cat "$work/out")"
[ "$(grep -c 'Remember Entries' "$work/out")" -eq 1 ] || fail "told more than once: $(cat "$work/out")"

# 8b. A configuration folder of 5,032 characters, longer than a path may be:
# the error box and standard error give the system's reason.
config=$work/$(printf 'd%.0s' $(seq 200))
while [ ${#config} -lt 5032 ]; do config=$config/$(printf 'd%.0s' $(seq 200)); done
config=${config:0:5032}
start
modeItem
closeErrorBox "the folder too long"
quit
grep -q "^Remember Entries: cannot save the entries to $config/qarncalc/entries.ini: .*: File name too long$" "$work/out" ||
    fail "no reason on standard error for the long folder: $(cut -c1-200 "$work/out")"

# 9. A FIFO in the place of the file: the window comes up at once, without
# waiting for a writer, and the error box names the file.
config=$work/fifo
mkdir -p "$config/qarncalc"
mkfifo "$config/qarncalc/entries.ini"
begun=$(date +%s%N)
XDG_CONFIG_HOME=$config "$program" >"$work/out" 2>&1 &
app=$!
qarn_keep "$app"
window=""
for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -1) || true
    [ -n "$window" ] && break
    sleep 0.1
done
took=$((($(date +%s%N) - begun) / 1000000))
[ -n "$window" ] || fail "with a FIFO as the file the main window did not come up"
# The start pause and a loaded machine: well under the wait for a writer.
[ "$took" -lt 6000 ] || fail "with a FIFO as the file the window took $took ms"
closeErrorBox "the FIFO"
quit
grep -q "^Remember Entries: cannot read $config/qarncalc/entries.ini: not a regular file" "$work/out" ||
    fail "the FIFO was not named: $(cat "$work/out")"
[ -p "$config/qarncalc/entries.ini" ] || fail "the FIFO was replaced"

# 10. The X server goes away (its connection breaks, and Qt ends the program
# at once): what was typed is kept all the same. Last, as it ends the display.
config=$work/config
start
modeItem
xdotool key ctrl+a type --delay 30 10XLOST
# The keys and the end of the server reach the program by different ways.
sleep 1
xvfb=""
for pid in "${qarn_pids[@]}"; do
    [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = Xvfb ] && xvfb=$pid
done
[ -n "$xvfb" ] || fail "the display's server is not among the processes started"
kill "$xvfb"
status=0
wait "$app" || status=$?
[ "$status" -eq 1 ] || fail "the X server gone: the program ended with status $status, not 1"
grep -q 'X11 connection broke' "$work/out" || fail "the program did not lose its display: $(cat "$work/out")"
grep -qx 'PlanA=10XLOST' "$file" || fail "the X server gone: the typed text was lost: $(cat "$file")"

echo "Remember Entries: real runs pass"
