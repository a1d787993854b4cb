#!/usr/bin/env bash
# The hand-over of a page to a healthy print server, this build's against
# another's (a baseline built from an older tree), timed in one run on a
# private print server: each build's printbench with its own print module, in
# turns. (The seam between the bench and the module may differ between the
# two: each bench goes with its module.)
#   bench/startup/printratio.sh BUILD_DIR BASELINE_BUILD_DIR [ROUNDS]
# A baseline needs only: cmake --build DIR --target printbench qarncalc-print
set -euo pipefail
build=$(realpath "$1")
baseline=$(realpath "$2")
rounds=${3:-7}
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d /tmp/qarn-printratio.XXXXXX)
trap 'bash "$here/../../scripts/cups.sh" stop "$work/cups" >/dev/null 2>&1; rm -rf "$work"' EXIT
bash "$here/../../scripts/cups.sh" start "$work/cups" >/dev/null
export CUPS_SERVER=$work/cups/cups.sock HOME=$work QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work
unset LPDEST PRINTER
mkdir -p "$work/this" "$work/baseline"
cp "$build/bin/printbench" "$build/bin/qarncalc-print.so" "$work/this/"
cp "$baseline/bin/printbench" "$baseline/bin/qarncalc-print.so" "$work/baseline/"

later() { "$work/$1/printbench" 6 | sed -n 's/^| later print (median of [0-9]*) | \([0-9.]*\) ms |$/\1/p'; }
this=() base=()
for _ in $(seq "$rounds"); do
    this+=("$(later this)")
    base+=("$(later baseline)")
done
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
t=$(median "${this[@]}")
b=$(median "${base[@]}")
echo "| hand-over on a healthy server | this build | baseline | ratio |"
echo "|---|---|---|---|"
printf '| median of %d rounds of 5 prints | %.1f ms | %.1f ms | %.2f |\n' "$rounds" "$t" "$b" "$(echo "$t / $b" | bc -l)"
