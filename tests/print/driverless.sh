#!/usr/bin/env bash
# A driverless (IPP Everywhere) printer of our own for the queue tests:
# ippeveprinter on a free loopback port, with the paper, margins and
# resolution it states as its defaults chosen per start.
#
# ippeveprinter will not start without DNS-SD, which it reaches through
# avahi-daemon on the system D-Bus. Both are private here: a D-Bus daemon
# with a configuration of our own (anyone may own and call anything) whose
# address DBUS_SYSTEM_BUS_ADDRESS hands to the others, and an avahi-daemon
# with its own configuration, on the loopback interface only, that keeps its
# pid file and socket in a /run of its own (a private mount namespace), so
# that neither meets the system's services nor another run's. Everything is
# stopped by the pids written under DIR.
#
#   driverless.sh start DIR        the bus and avahi-daemon, in DIR (created)
#   driverless.sh printer DIR MEDIA WIDTH LENGTH LEFT TOP DPI
#                                  (re)starts the printer: MEDIA the media
#                                  name, the sizes and margins in hundredths
#                                  of a millimetre; prints its URI. The
#                                  documents it receives are kept in
#                                  DIR/received, emptied at each start.
#   driverless.sh stop DIR         stops all three
set -euo pipefail

die() {
    echo "$*" >&2
    exit 1
}

pid_alive() { [ -f "$1" ] && kill -0 "$(cat "$1")" 2>/dev/null; }

stop_pid() {
    local file=$1 pid i
    [ -f "$file" ] || return 0
    pid=$(cat "$file")
    if kill -0 "$pid" 2>/dev/null; then
        kill -TERM "$pid" 2>/dev/null || true
        for i in $(seq 1 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -0 "$pid" 2>/dev/null && kill -KILL "$pid" 2>/dev/null
    fi
    rm -f "$file"
}

# Waits for a condition, up to 20 s, while the process of a pid file lives.
wait_for() {
    local pidfile=$1 what=$2 i
    shift 2
    for i in $(seq 1 200); do
        "$@" && return 0
        pid_alive "$pidfile" || die "$what ended while starting"
        sleep 0.1
    done
    die "$what did not start within 20 s"
}

start() {
    local dir=$1
    for tool in dbus-daemon avahi-daemon ippeveprinter unshare; do
        command -v "$tool" >/dev/null || die "$tool is not installed"
    done
    [ "$(id -u)" -eq 0 ] || die "a private mount namespace for avahi-daemon needs root"
    mkdir -p "$dir"
    dir=$(cd "$dir" && pwd -P)
    stop "$dir"
    rm -rf "${dir:?}"/{run,received,spool} "$dir"/bus "$dir"/*.log
    mkdir -p "$dir"/{run,received}

    cat >"$dir/bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$dir/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
EOF
    dbus-daemon --config-file="$dir/bus.conf" --nofork --nopidfile >"$dir/bus.log" 2>&1 &
    echo $! >"$dir/bus.pid"
    wait_for "$dir/bus.pid" dbus-daemon test -S "$dir/bus"

    # A host name of its own: other runs on the same loopback see it.
    local host
    host=qarn$(printf '%s' "$dir" | md5sum | cut -c1-10)
    cat >"$dir/avahi.conf" <<EOF
[server]
host-name=$host
use-ipv4=yes
use-ipv6=no
allow-interfaces=lo
enable-dbus=yes
[wide-area]
enable-wide-area=no
[publish]
publish-addresses=no
publish-hinfo=no
publish-workstation=no
publish-domain=no
publish-resolv-conf-dns-servers=no
[reflector]
enable-reflector=no
EOF
    DBUS_SYSTEM_BUS_ADDRESS=unix:path=$dir/bus unshare --mount --propagation private \
        sh -c 'mount --bind "$1/run" /run && exec avahi-daemon -f "$1/avahi.conf" \
            --no-chroot --no-drop-root --no-rlimits --no-proc-title' sh "$dir" \
        >"$dir/avahi.log" 2>&1 &
    echo $! >"$dir/avahi.pid"
    wait_for "$dir/avahi.pid" avahi-daemon grep -qs "Server startup complete" "$dir/avahi.log"
}

answers() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# The printer's attributes: one paper, loaded and default, and what a
# driverless queue reads to make its driver.
attributes() {
    local media=$1 width=$2 length=$3 left=$4 top=$5 dpi=$6
    local size margins
    size="MEMBER collection media-size { MEMBER integer x-dimension $width MEMBER integer y-dimension $length }"
    margins="MEMBER integer media-left-margin $left MEMBER integer media-right-margin $left"
    margins+=" MEMBER integer media-top-margin $top MEMBER integer media-bottom-margin $top"
    cat <<EOF
ATTR text printer-make-and-model "Qarn Driverless"
ATTR mimeMediaType document-format-supported application/pdf,image/pwg-raster,image/urf,application/octet-stream
ATTR keyword media-default $media
ATTR keyword media-supported $media
ATTR keyword media-ready $media
ATTR collection media-col-default { $size MEMBER keyword media-size-name $media $margins }
ATTR collection media-col-ready { $size MEMBER keyword media-size-name $media $margins }
ATTR collection media-col-database { $size $margins }
ATTR keyword media-source-supported main
ATTR keyword media-type-supported stationery
ATTR resolution printer-resolution-default ${dpi}dpi
ATTR resolution printer-resolution-supported ${dpi}dpi
ATTR resolution pwg-raster-document-resolution-supported ${dpi}dpi
ATTR keyword pwg-raster-document-type-supported sgray_8,srgb_8
ATTR keyword urf-supported V1.4,CP1,W8,SRGB24,RS$dpi
ATTR boolean color-supported true
ATTR keyword sides-supported one-sided
ATTR keyword sides-default one-sided
ATTR keyword print-color-mode-supported color,monochrome
ATTR keyword print-color-mode-default color
EOF
}

printer() {
    local dir
    dir=$(cd "$1" && pwd -P)
    shift
    pid_alive "$dir/avahi.pid" || die "the private avahi-daemon is not running: start it first"
    stop_pid "$dir/printer.pid"
    # Each printer numbers its jobs from 1: what an earlier one kept goes.
    rm -rf "$dir/received"
    mkdir -p "$dir/received"
    attributes "$@" >"$dir/printer.conf"
    local port tries
    for tries in 1 2 3; do
        port=$(free_port)
        DBUS_SYSTEM_BUS_ADDRESS=unix:path=$dir/bus ippeveprinter -n localhost -p "$port" \
            -a "$dir/printer.conf" -d "$dir/received" -k "Qarn Driverless $port" \
            >"$dir/printer.log" 2>&1 &
        echo $! >"$dir/printer.pid"
        # Up once it answers on its port; gone when the port was taken meanwhile.
        if (wait_for "$dir/printer.pid" ippeveprinter answers "$port") 2>/dev/null; then
            echo "ipp://localhost:$port/ipp/print"
            return 0
        fi
        stop_pid "$dir/printer.pid"
    done
    cat "$dir/printer.log" >&2
    die "ippeveprinter did not start"
}

stop() {
    local dir=$1
    [ -d "$dir" ] || return 0
    stop_pid "$dir/printer.pid"
    stop_pid "$dir/avahi.pid"
    stop_pid "$dir/bus.pid"
}

case "${1:-}" in
start) start "$2" ;;
printer) printer "${@:2}" ;;
stop) stop "$2" ;;
*) die "usage: $0 start|printer|stop DIR ..." ;;
esac
