#!/usr/bin/env bash
# Feeds the same generated clicks to the x87 and the MPFR build of the
# calculator and requires the same labels, failures and result bits.
#   backends_agree.sh X87_PROGRAM MPFR_PROGRAM COUNT
set -euo pipefail
x87=$1 mpfr=$2 count=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$x87" generate "$count" >"$work/cases"
"$x87" evaluate <"$work/cases" >"$work/x87"
"$mpfr" evaluate <"$work/cases" >"$work/mpfr"
if ! cmp -s "$work/x87" "$work/mpfr"; then
    echo "the backends differ (case line: x87 answer / mpfr answer):"
    paste -d '\n' "$work/cases" "$work/x87" "$work/mpfr" |
        awk 'NR % 3 == 1 { c = $0 } NR % 3 == 2 { a = $0 } NR % 3 == 0 && a != $0 { print c; print "  x87:  " a; print "  mpfr: " $0; if (++n == 20) exit }'
    exit 1
fi
echo "$(wc -l <"$work/cases") generated clicks: both backends agree"
