#!/usr/bin/env bash
# The manual pages as man shows them hold each program's --help line for
# line, every character as the program prints it (a backslash among them,
# which the page's source must escape), and no placeholder left unfilled.
#   manual.sh PROGRAM PAGE [PROGRAM PAGE]...
set -uo pipefail
export LC_ALL=C.UTF-8 MANWIDTH=200 MANPAGER=cat PAGER=cat
failures=0
while [ $# -ge 2 ]; do
    program=$1 page=$2
    shift 2
    # Blanks are the layout's; the characters between them must be the same.
    shown=$(man -l "$page" 2>&1 | col -bx | tr -s ' ' | sed 's/^ //') || {
        echo "FAIL: man cannot show $page"
        failures=$((failures + 1))
        continue
    }
    # Every placeholder of the source is filled in (@HELP@, @MENU_KEYS@).
    if left=$(grep -oE '@[A-Z_]+@' <<<"$shown"); then
        echo "FAIL: $(basename "$page") still shows $(sort -u <<<"$left" | tr '\n' ' ')"
        failures=$((failures + 1))
        continue
    fi
    missing=0
    while IFS= read -r line; do
        line=$(tr -s ' ' <<<"$line" | sed 's/^ //')
        [ -n "$line" ] || continue
        if ! grep -qxF -- "$line" <<<"$shown"; then
            [ "$missing" -eq 0 ] && echo "FAIL: $(basename "$page") does not show, as $(basename "$program") --help prints them:"
            echo "    $line"
            missing=$((missing + 1))
        fi
    done < <("$program" --help)
    [ "$missing" -eq 0 ] || failures=$((failures + 1))
done
echo "$failures page(s) failed"
[ "$failures" -eq 0 ]
