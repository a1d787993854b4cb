#!/usr/bin/env bash
# Fails when a source includes a header its room may not use. Every
# `#include` of every source in a room is read and held against the room's
# line in the table below: the headers of the system it may take, and the
# rooms (or single headers) of the project it may include.
#
#   scripts/check-layers.sh [TREE]     TREE defaults to this checkout
#
# Each offending line is printed as FILE:LINE: #include ... and why; the
# status is 1 when there is one, else 0.
set -euo pipefail
tree=${1:-"$(dirname "$0")/.."}
cd "$tree"

# The rooms, one a line: ROOM  SYSTEM  MAY-INCLUDE...
#   ROOM         a folder; a file belongs to the longest room its path starts with
#   SYSTEM       std (the standard C++ library only), std+mpfr (and mpfr.h, the
#                extended backend, and gmpxx.h, the planner's rationals), or any
#   MAY-INCLUDE  rooms whose headers it may include (its own is always
#                allowed), or single headers (a path ending in .h)
# Arrows point down: windows (ui) -> planner -> a11y -> pages -> widgets;
# remember and paper -> widgets; widgets -> platform -> calc; print and cli ->
# calc (cli reads its standard input through cli/system, its only door to POSIX);
# app -> everything it wires. The one single header is print's seam, the
# PagePrinter the windows and the page on paper print through. The linker
# keeps the same arrows (each room is a target linking only the rooms below).
readonly room_table='
calc         std+mpfr  -
cli          std       calc res cli/system
cli/system   any       -
print        any       calc
ui/platform  any       calc
ui/widgets   any       ui/platform calc
ui/pages     any       ui/widgets calc
ui/a11y      any       ui/pages ui/widgets calc
ui/remember  any       ui/widgets calc
ui/paper     any       ui/widgets calc print/printing.h
ui/planner   any       ui/a11y ui/pages ui/widgets calc
ui           any       ui/a11y ui/pages ui/remember ui/paper ui/planner ui/widgets ui/platform calc print/printing.h
app          any       ui ui/a11y ui/pages ui/remember ui/paper ui/planner ui/widgets ui/platform calc print res
'
# The project's top folders: a quoted include starting with one of them is
# the project's; any other is the system's.
readonly project_folders='app bench calc cli fuzz print res tests ui'

readonly std_headers='
algorithm any array atomic barrier bit bitset charconv chrono compare complex
concepts condition_variable coroutine deque exception execution expected
filesystem format forward_list fstream functional future initializer_list
iomanip ios iosfwd iostream istream iterator latch limits list locale map
memory memory_resource mutex new numbers numeric optional ostream queue random
ranges ratio regex scoped_allocator semaphore set shared_mutex source_location
span sstream stack stdexcept stop_token streambuf string string_view
syncstream system_error thread tuple type_traits typeindex typeinfo
unordered_map unordered_set utility valarray variant vector version
cassert cctype cerrno cfenv cfloat cinttypes climits clocale cmath csetjmp
csignal cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar
cwctype
'

declare -A system_rule=() allowed=()
rooms=()
while read -r room system others; do
    [ -n "$room" ] || continue
    rooms+=("$room")
    system_rule[$room]=$system
    [ "$others" = - ] && others=""
    allowed[$room]=" $room $others "
done <<<"$room_table"
declare -A is_std=()
for header in $std_headers; do
    is_std[$header]=1
done

# Sets `found` to the room of a path: the longest room it lies in, or nothing.
room_of() {
    local path=$1 room
    found=""
    for room in "${rooms[@]}"; do
        if [[ $path == "$room"/* && ${#room} -gt ${#found} ]]; then
            found=$room
        fi
    done
}

# Sets `why` to the reason ROOM may not include HEADER (quoted or not), or
# to nothing when it may.
refusal() {
    local room=$1 header=$2 quoted=$3 top=${2%%/*}
    why=""
    if [ "$quoted" = '"' ] && [[ $header == */* && " $project_folders " == *" $top "* ]]; then
        room_of "$header"
        local target=${found:-$top}
        if [[ ${allowed[$room]} == *" $target "* || ${allowed[$room]} == *" $header "* ]]; then
            return 0
        fi
        why="$room/ may not include $target/"
        return 0
    fi
    # A quoted name without a folder is the room's own (a generated form header).
    if [ "$quoted" = '"' ] && [[ $header != */* ]]; then
        return 0
    fi
    case ${system_rule[$room]} in
    any) ;;
    std | std+mpfr)
        if [ -n "${is_std[$header]:-}" ]; then
            return 0
        fi
        if [ "${system_rule[$room]}" = std+mpfr ] &&
            { [ "$header" = mpfr.h ] || [ "$header" = gmpxx.h ]; }; then
            return 0
        fi
        why="$room/ takes the standard C++ library only"
        ;;
    esac
}

status=0
folders=()
for room in "${rooms[@]}"; do
    [ -d "$room" ] && folders+=("$room")
done
[ ${#folders[@]} -gt 0 ] || exit 0
include='^[[:space:]]*#[[:space:]]*include[[:space:]]*([<"])([^>"]*)[>"]'
while IFS= read -r hit; do
    file=${hit%%:*}
    rest=${hit#*:}
    line=${rest%%:*}
    text=${rest#*:}
    [[ $text =~ $include ]] || continue
    quote=${BASH_REMATCH[1]}
    header=${BASH_REMATCH[2]}
    room_of "$file"
    refusal "$found" "$header" "$quote"
    if [ -n "$why" ]; then
        echo "$file:$line: ${text#"${text%%[![:space:]]*}"}: $why"
        status=1
    fi
done < <(grep -rnE --include='*.cpp' --include='*.h' --include='*.h.in' \
    '^[[:space:]]*#[[:space:]]*include' "${folders[@]}" | sort -u)
exit "$status"
