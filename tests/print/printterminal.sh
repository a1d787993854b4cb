#!/usr/bin/env bash
# A printer that asks for a password, with the program started from a
# terminal (script gives it one): nothing is asked on the terminal, the
# message names the printer, and the print ends within 5 s.
#   tests/print/printterminal.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
export QT_QPA_PLATFORM=offscreen HOME=$work
unset LPDEST PRINTER

# fake_server MODE: starts the fake IPP server, sets CUPS_SERVER to it.
fake_server() {
    exec {out}< <(exec /usr/bin/python3 "$here/fakeipp.py" "$1" "$work")
    local port=""
    read -r -t 20 -u "$out" port || fail "the fake IPP server did not start"
    pids+=("$(pgrep -f -n "fakeipp.py $1 $work")")
    export CUPS_SERVER=127.0.0.1:$port
}

now_ms() { date +%s%3N; }

fake_server password:create
start=$(now_ms)
timeout 20 script -qec "$build/bin/printonce" "$work/terminal.log" </dev/null >/dev/null || true
took=$(($(now_ms) - start))
echo "password: $(tr -d '\r' <"$work/terminal.log" | grep -m1 'asks for' || true) (${took} ms)"
grep -qi 'password for' "$work/terminal.log" && fail "a password was asked on the terminal"
grep -q '^The printer Fake asks for a password' "$work/terminal.log" ||
    fail "the message does not say the printer asks for a password: $(cat "$work/terminal.log")"
[ "$took" -lt 5000 ] || fail "the print took $took ms"
