#!/usr/bin/env bash
# Builds the Debian package from the build tree and checks it as a maintainer
# would: lintian, the file list, the metadata validators, the manual pages, no
# RUNPATH, and an install, a run and a removal in a throwaway root.
#   check_package.sh BUILD_DIR WORK_DIR ICON_SIZES (the build's, a list)
set -euo pipefail
build=$1
work=$2
read -ra icon_sizes <<<"${3//;/ }"
[ ${#icon_sizes[@]} -gt 0 ] || { echo "no icon sizes given" >&2; exit 1; }
rm -rf "$work"
mkdir -p "$work"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The package, into the work folder (its staging folder goes there too).
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack"; }
debs=("$work"/out/qarncalc_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one qarncalc_*.deb, found: ${debs[*]}"
deb=${debs[0]}
arch=$(dpkg --print-architecture)
[[ $(basename "$deb") == qarncalc_*_"$arch".deb ]] || fail "$(basename "$deb") is not for $arch"
echo "package: $(basename "$deb")"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Section)" = utils ] || fail "section is '$(field Section)'"
[[ $(field Depends) == *libqt6widgets6* ]] || fail "Depends lacks the Qt libraries: $(field Depends)"
[[ $(field Recommends) == *xdg-utils* && $(field Recommends) == *cups-client* &&
   $(field Recommends) == *qt6-wayland* ]] ||
    fail "Recommends is '$(field Recommends)'"

# Lintian: no error. Warnings are listed in the log for a reader to judge.
lintian --no-cfg --fail-on error "$deb" >"$work/lintian.log" 2>&1 ||
    { cat "$work/lintian.log"; fail "lintian reports errors"; }
grep -v '^running with root' "$work/lintian.log" || true

# Every file where Debian and the desktop look for it, and nothing else.
dpkg-deb --contents "$deb" | awk '{print $6}' | grep -v '/$' | sed 's|^\./|/|' | sort >"$work/contents"
expected=(
    /usr/bin/qarncalc
    /usr/bin/qarncalc-cli
    "/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/qarncalc/qarncalc-print.so"
    /usr/share/applications/com.selvoqarn.qarncalc.desktop
    /usr/share/bash-completion/completions/qarncalc-cli
    /usr/share/doc/qarncalc/changelog.Debian.gz
    /usr/share/doc/qarncalc/copyright
    /usr/share/icons/hicolor/scalable/apps/qarncalc.svg
    /usr/share/man/man1/qarncalc-cli.1.gz
    /usr/share/man/man1/qarncalc.1.gz
    /usr/share/metainfo/com.selvoqarn.qarncalc.metainfo.xml
    /usr/share/qarncalc/License.rtf
)
for size in "${icon_sizes[@]}"; do
    expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/qarncalc.png")
done
printf '%s\n' "${expected[@]}" | sort >"$work/expected"
diff -u "$work/expected" "$work/contents" || fail "package contents differ (- expected, + packaged)"

# The files themselves, unpacked.
root=$work/unpacked
dpkg -x "$deb" "$root"
for size in "${icon_sizes[@]}"; do
    png=$root/usr/share/icons/hicolor/${size}x${size}/apps/qarncalc.png
    [ "$(identify -format '%wx%h' "$png")" = "${size}x${size}" ] || fail "icon ${size}x${size} is $(identify -format '%wx%h' "$png")"
done
desktop-file-validate "$root/usr/share/applications/com.selvoqarn.qarncalc.desktop" ||
    fail "desktop-file-validate"
grep -qx 'Exec=/usr/bin/qarncalc' "$root/usr/share/applications/com.selvoqarn.qarncalc.desktop" ||
    fail "the menu entry does not start /usr/bin/qarncalc"
appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/com.selvoqarn.qarncalc.metainfo.xml" ||
    fail "appstreamcli validate"
for program in qarncalc qarncalc-cli; do
    if readelf -d "$root/usr/bin/$program" | grep -E 'RUNPATH|RPATH'; then
        fail "$program carries a run path"
    fi
    warnings=$(MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/$program.1.gz" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man $program: $warnings"
done

# The manual and the completion know every page, field and label the program
# knows: the names in the program's own help.
cli=$build/bin/qarncalc-cli
pages=$("$cli" --help | sed -n 's/^pages: //p')
[ -n "$pages" ] || fail "no pages line in qarncalc-cli --help"
manual=$(MANWIDTH=10000 man -l "$root/usr/share/man/man1/qarncalc-cli.1.gz" 2>/dev/null)
for page in $pages; do
    for name in $page $("$cli" --help | sed -n "s/^  $page  *//p" | tr -s ' ' '\n' | grep -E '^[A-Z][A-Za-z0-9]+$'); do
        grep -qw -- "$name" <<<"$manual" || fail "qarncalc-cli(1) does not mention $name"
    done
done
# Every option either program's help names, its own and Qt's, is in its manual.
for program in qarncalc qarncalc-cli; do
    help=$("$build/bin/$program" --help) || fail "$program --help"
    page=$(MANWIDTH=10000 man -l "$root/usr/share/man/man1/$program.1.gz" 2>/dev/null)
    for option in $(grep -oE -- '(^|[][ ,|])--?[a-z][a-z-]*' <<<"$help" | grep -oE -- '--?[a-z][a-z-]*' | sort -u); do
        grep -qw -- "$option" <<<"$page" || fail "$program(1) does not mention $option"
    done
done
completion=$root/usr/share/bash-completion/completions/qarncalc-cli
offered=$(bash -c 'source "$1"; COMP_WORDS=(qarncalc-cli ""); COMP_CWORD=1; _qarncalc_cli; echo "${COMPREPLY[*]}"' _ "$completion")
[ "$offered" = "$pages risk" ] || fail "completion offers '$offered', the program knows '$pages' and risk"
# After risk it offers the keys the program takes, each with its "=", as an
# unknown key's usage error lists them.
keys=$({ "$cli" risk unknown-key=1 2>&1 || true; } | sed -n 's/.*(keys: \(.*\))$/\1/p' | sed 's/\([^ ]*\)/\1=/g')
offered=$(bash -c 'source "$1"; COMP_WORDS=(qarncalc-cli risk ""); COMP_CWORD=2; _qarncalc_cli; echo "${COMPREPLY[*]}"' _ "$completion")
[ -n "$keys" ] && [ "$offered" = "$keys" ] || fail "completion offers '$offered' after risk, the program takes '$keys'"
offered=$(bash -c 'source "$1"; COMP_WORDS=(qarncalc-cli plan ""); COMP_CWORD=2; _qarncalc_cli; echo "${COMPREPLY[*]}"' _ "$completion")
[ -z "$offered" ] || fail "completion offers '$offered' for a field text"
long=$("$cli" --help | grep -oE -- '(^|[][ ,|])--[a-z][a-z-]*' | grep -oE -- '--[a-z-]+' | sort -u | tr '\n' ' ')
offered=$(bash -c 'source "$1"; COMP_WORDS=(qarncalc-cli --); COMP_CWORD=1; _qarncalc_cli; printf "%s\n" "${COMPREPLY[@]}"' _ "$completion" | sort -u | tr '\n' ' ')
[ "$offered" = "$long" ] || fail "completion offers options '$offered', --help names '$long'"

# Install, run and remove in a throwaway root with a database of its own.
target=$work/root
mkdir -p "$target/var/lib/dpkg/info" "$target/var/lib/dpkg/updates"
touch "$target/var/lib/dpkg/status" "$target/var/lib/dpkg/available"
dpkg=(dpkg --root="$target" --log=/dev/null --force-not-root --force-depends)
"${dpkg[@]}" --install "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg --install"; }
[ "$(dpkg-query --admindir="$target/var/lib/dpkg" -W -f='${Status}' qarncalc)" = "install ok installed" ] ||
    fail "qarncalc not installed in the throwaway root"
plan=$("$target/usr/bin/qarncalc-cli" plan 10 12 9 100 | tr '\n' ' ')
[ "$plan" = "P1=2.00 P2=200.00 P3=100.00 " ] || fail "installed qarncalc-cli plans '$plan'"
"${dpkg[@]}" --purge qarncalc >>"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg --purge"; }
left=$(find "$target" -path "$target/var" -prune -o -print | grep -vx "$target" || true)
[ -z "$left" ] || fail "left after removal: $left"
echo "package checked"
