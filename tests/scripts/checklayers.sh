#!/usr/bin/env bash
# The layering check against a scratch tree: each row plants one include in
# one file of an otherwise clean tree and says whether the check must fail;
# a failure must exit non-zero and name the offending file, line and include.
# Then the real tree must pass.
#   checklayers.sh SOURCE_DIR
set -uo pipefail
source_dir=$(cd "$1" && pwd)
check="$source_dir/scripts/check-layers.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# A clean tree: every room with one file that includes what it may.
clean_tree() {
    rm -rf "$scratch/tree"
    mkdir -p "$scratch/tree"/{calc,cli,print,app,res,ui/platform,ui/widgets,ui/pages,ui/a11y,ui/remember,ui/paper}
    cd "$scratch/tree"
    printf '#include <queue>\n#include <cstdint>\n#include "calc/pages.h"\n' >calc/pages.cpp
    printf '#include <mpfr.h>\n' >calc/extended.h
    printf '#include <string>\n#include "calc/pages.h"\n#include "res/version.h"\n' >cli/main.cpp
    printf '#include <QPdfWriter>\n#include <cups/cups.h>\n#include "calc/pages.h"\n' >print/printing.cpp
    printf '#include <QWindow>\n#include "calc/pages.h"\n' >ui/platform/shell.cpp
    printf '#include "ui/platform/shell.h"\n#include "calc/failure.h"\n' >ui/widgets/controls.cpp
    printf '#include "ui/widgets/controls.h"\n#include "calc/pages.h"\n' >ui/pages/table.cpp
    printf '#include "ui/pages/table.h"\n#include "ui/widgets/controls.h"\n' >ui/a11y/names.cpp
    printf '#include "ui/widgets/errorbox.h"\n#include "calc/pages.h"\n' >ui/remember/file.cpp
    printf '#include "print/printing.h"\n#include "ui/widgets/picture.h"\n' >ui/paper/scheme.cpp
    printf '#include "ui_form.h"\n#include "ui/a11y/names.h"\n#include "ui/remember/file.h"\n#include "ui/pages/table.h"\n' >ui/form.cpp
    printf '#include "ui/form.h"\n#include "print/printing.h"\n#include "res/version.h"\n' >app/main.cpp
    printf '// #include "ui/form.h" in a comment is no include\n' >calc/notes.h
}

failures=0
# plant FILE INCLUDE EXPECT: appends the include to FILE in a clean tree.
plant() {
    local file=$1 include=$2 expect=$3 output status line
    clean_tree
    printf '%s\n' "$include" >>"$file"
    line=$(wc -l <"$file")
    output=$("$check" "$scratch/tree" 2>&1)
    status=$?
    if [ "$expect" = pass ]; then
        if [ "$status" -ne 0 ]; then
            echo "FAIL: '$include' in $file must pass, the check said ($status):"
            echo "$output"
            failures=$((failures + 1))
        fi
        return
    fi
    if [ "$status" -eq 0 ]; then
        echo "FAIL: '$include' in $file must fail, the check passed with: $output"
        failures=$((failures + 1))
    elif ! grep -qF "$file:$line: ${include#"${include%%[![:space:]]*}"}" <<<"$output"; then
        echo "FAIL: '$include' in $file: the check failed without naming $file:$line:"
        echo "$output"
        failures=$((failures + 1))
    fi
}

#     file                    include                                 expect
plant calc/pages.cpp          '#include <queue>'                      pass
plant calc/pages.cpp          '#include "calc/cores.h"'               pass
plant calc/pages.cpp          '#include <qglobal.h>'                  fail
plant calc/pages.cpp          '#include <QString>'                    fail
plant calc/pages.cpp          '#include <QtCore/qglobal.h>'           fail
plant calc/pages.cpp          '#include <unistd.h>'                   fail
plant calc/pages.cpp          '  #  include "ui/form.h"'              fail
plant calc/pages.cpp          '#include "cli/commandline.h"'          fail
plant calc/extended.h         '#include "print/printing.h"'           fail

plant cli/main.cpp            '#include "ui/form.h"'                  fail
plant cli/main.cpp            '#include "ui/platform/shell.h"'        fail
plant cli/main.cpp            '#include "app/startup.h"'              fail
plant cli/main.cpp            '#include <QString>'                    fail

plant print/printing.cpp      '#include "ui/paper/printscheme.h"'     fail
plant print/printing.cpp      '#include "ui/form.h"'                  fail
plant print/printing.cpp      '#include "app/startup.h"'              fail

plant ui/form.cpp             '#include "app/startup.h"'              fail
plant ui/form.cpp             '#include "tests/support/windowfixture.h"' fail
plant ui/form.cpp             '#include "cli/commandline.h"'          fail

plant ui/platform/shell.cpp   '#include "ui/form.h"'                  fail
plant ui/platform/shell.cpp   '#include "ui/a11y/names.h"'            fail
plant ui/platform/shell.cpp   '#include "print/printing.h"'           fail
plant ui/platform/shell.cpp   '#include "ui/widgets/controls.h"'      fail
plant ui/widgets/controls.cpp '#include "ui/a11y/names.h"'            fail
plant ui/widgets/controls.cpp '#include "ui/pages/table.h"'           fail
plant ui/widgets/controls.cpp '#include "ui/form.h"'                  fail
plant ui/pages/table.cpp      '#include "ui/a11y/names.h"'            fail
plant ui/pages/table.cpp      '#include "ui/platform/shell.h"'        fail
plant ui/pages/table.cpp      '#include "ui/remember/file.h"'         fail
plant ui/a11y/names.cpp       '#include "ui/platform/shell.h"'        fail
plant ui/a11y/names.cpp       '#include "ui/remember/file.h"'         fail
plant ui/a11y/names.cpp       '#include "ui/form.h"'                  fail
plant ui/remember/file.cpp    '#include "ui/a11y/names.h"'            fail
plant ui/remember/file.cpp    '#include "ui/form.h"'                  fail
plant ui/remember/file.cpp    '#include "ui/pages/table.h"'           fail
plant ui/paper/scheme.cpp     '#include "ui/remember/file.h"'         fail
plant ui/paper/scheme.cpp     '#include "print/printingmodule.h"'    fail
plant ui/paper/scheme.cpp     '#include "ui/platform/shell.h"'        fail

cd "$source_dir"
if ! output=$("$check" 2>&1); then
    echo "FAIL: the real tree breaks its layers:"
    echo "$output"
    failures=$((failures + 1))
fi
echo "$failures failure(s)"
[ "$failures" -eq 0 ]
