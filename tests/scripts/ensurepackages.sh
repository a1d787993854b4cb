#!/usr/bin/env bash
# qarn_ensure_packages against a pretend package database: each row names
# what is installed and what is asked for, and what apt-get must be asked
# to install (nothing: apt-get not run at all). Alternatives "A|B" are
# satisfied by either, and an install never removes a package.
#   ensurepackages.sh SOURCE_DIR
set -uo pipefail
source_dir=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# dpkg-query answers from $scratch/installed; apt-get writes what it was asked.
mkdir -p "$scratch/bin"
cat >"$scratch/bin/dpkg-query" <<'STUB'
#!/usr/bin/env bash
package=${*: -1}
grep -qxF "$package" "$QARN_STUB_DIR/installed" || exit 1
printf 'install ok installed'
STUB
cat >"$scratch/bin/apt-get" <<'STUB'
#!/usr/bin/env bash
[ "$*" = "${*/ update/}" ] || exit 0
echo "$*" >>"$QARN_STUB_DIR/apt-get"
STUB
chmod +x "$scratch/bin/dpkg-query" "$scratch/bin/apt-get"

failures=0
# ROW: installed (comma-separated), asked, expected packages apt-get installs
row() {
    local what=$1 installed=$2 asked=$3 expected=$4
    tr ',' '\n' <<<"$installed" >"$scratch/installed"
    rm -f "$scratch/apt-get"
    local args=()
    read -r -a args <<<"$asked"
    (
        export PATH="$scratch/bin:$PATH" QARN_STUB_DIR=$scratch
        id() { echo 0; } # as root: no sudo
        source "$source_dir/scripts/packages.sh"
        qarn_ensure_packages "${args[@]}" >/dev/null
    )
    local got=""
    if [ -f "$scratch/apt-get" ]; then
        got=$(sed -n 's/.* install -y -qq --no-remove //p' "$scratch/apt-get")
        grep -q -- '--no-remove' "$scratch/apt-get" || got="$got (may remove packages)"
    fi
    if [ "$got" = "$expected" ]; then
        echo "ok:   $what"
    else
        echo "FAIL: $what: apt-get installs '$got', not '$expected'"
        failures=$((failures + 1))
    fi
}

calc='libreoffice-calc-nogui|libreoffice-calc'
row "the desktop spreadsheet stays"        libreoffice-calc,gnumeric        "$calc gnumeric"  ""
row "the headless spreadsheet is enough"   libreoffice-calc-nogui           "$calc"           ""
row "neither: the first is installed"      gnumeric                         "$calc gnumeric"  "libreoffice-calc-nogui"
row "only what is missing"                 libreoffice-calc                 "$calc xvfb gnumeric" "xvfb gnumeric"
row "nothing missing, apt-get never runs"  xvfb                             "xvfb"            ""

[ "$failures" -eq 0 ] || exit 1
echo "package installs: every row holds"
