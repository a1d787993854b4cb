#!/usr/bin/env bash
# A private print server for the print tests: its own cupsd with its own
# configuration, spool, logs and socket under one directory, and one PDF
# queue (the cups-pdf backend) as its default. It never talks to, stops or
# reconfigures a cupsd of the system.
#
# Source it and call the functions, or run it:
#   scripts/cups.sh start DIR [--no-default]   start a server in DIR (created)
#   scripts/cups.sh stop DIR                   stop it and remove what it added
#
# Clients reach the server through CUPS_SERVER=DIR/cups.sock; with
# QARN_CUPS_LISTEN=127.0.0.1:PORT it also listens there, so that another
# server can print on its queues as on a remote printer. The PDFs land
# in DIR/out, each name ending in job_<id>.pdf; DIR/log holds the logs.
#
# cups-pdf reads its settings only from /etc/cups: a queue whose device is
# cups-pdf:/NAME reads /etc/cups/cups-pdf-NAME.conf. The server writes one
# such file with a name unique to DIR and removes it when it stops.

QARN_CUPS_QUEUE=QarnPDF

qarn_cups_instance() {
    # A name unique to the directory, usable in a device URI and a file name.
    printf 'qarn%s' "$(printf '%s' "$(cd "$1" && pwd -P)" | md5sum | cut -c1-12)"
}

qarn_cups_socket() { printf '%s/cups.sock' "$1"; }

qarn_cups_write_config() {
    local dir=$1 instance=$2
    mkdir -p "$dir"/{conf/ppd,spool/tmp,cache,state,log,out,pdfspool}
    # cupsd drops to lp for its filters: they must reach the spool.
    chmod 0755 "$dir" "$dir"/conf "$dir"/conf/ppd "$dir"/cache "$dir"/state "$dir"/log
    chmod 0710 "$dir"/spool
    chgrp lp "$dir"/spool "$dir"/cache "$dir"/state 2>/dev/null || true
    chmod 1777 "$dir"/spool/tmp "$dir"/pdfspool
    chmod 0755 "$dir"/out

    cat >"$dir/conf/cups-files.conf" <<EOF
ServerRoot $dir/conf
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
Printcap $dir/state/printcap
ServerBin /usr/lib/cups
DataDir /usr/share/cups
User lp
Group lp
SystemGroup root
Sandboxing Relaxed
EOF
    cat >"$dir/conf/cupsd.conf" <<EOF
LogLevel info
Listen $(qarn_cups_socket "$dir")
${QARN_CUPS_LISTEN:+Listen $QARN_CUPS_LISTEN}
Browsing No
BrowseLocalProtocols none
DefaultShared No
WebInterface No
DefaultAuthType None
PreserveJobHistory Yes
PreserveJobFiles Yes
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
# For a queue given printer-op-policy=authenticated: jobs only from users
# who authenticate (root does so without a password, on the local socket).
<Policy authenticated>
  <Limit Create-Job Print-Job Send-Document>
    AuthType Basic
    Require user @SYSTEM
    Order deny,allow
  </Limit>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
    chmod 0644 "$dir/conf/cupsd.conf" "$dir/conf/cups-files.conf"

    # Label 2: every file name starts with job_<id>, so a job's PDF is found
    # by its id alone.
    cat >"/etc/cups/cups-pdf-$instance.conf" <<EOF
Out $dir/out
AnonDirName $dir/out
Spool $dir/pdfspool
GSTmp $dir/pdfspool
Log $dir/log
Label 2
TitlePref 0
LogType 3
EOF
}

# qarn_cups_start DIR [--no-default]
qarn_cups_start() {
    local dir=$1 nodefault=${2:-}
    mkdir -p "$dir"
    dir=$(cd "$dir" && pwd -P)
    local instance
    instance=$(qarn_cups_instance "$dir")
    qarn_cups_stop "$dir" 2>/dev/null || true
    # A fresh server each time: no queue, job or PDF left from an earlier run.
    # Only what this script made is removed.
    if [ -f "$dir/conf/cupsd.conf" ]; then
        rm -rf "${dir:?}"/{conf,spool,cache,state,log,out,pdfspool} "$dir/cups.sock"
    fi
    qarn_cups_write_config "$dir" "$instance"

    # Foreground mode, backgrounded: no systemd, no daemonising, a pid we own.
    /usr/sbin/cupsd -f -c "$dir/conf/cupsd.conf" -s "$dir/conf/cups-files.conf" \
        >>"$dir/log/cupsd.out" 2>&1 &
    echo $! >"$dir/cupsd.pid"

    export CUPS_SERVER
    CUPS_SERVER=$(qarn_cups_socket "$dir")
    local i
    for i in $(seq 1 100); do
        if [ -S "$CUPS_SERVER" ] && lpstat -r >/dev/null 2>&1; then
            break
        fi
        if ! kill -0 "$(cat "$dir/cupsd.pid")" 2>/dev/null; then
            echo "cupsd did not start; see $dir/log" >&2
            cat "$dir/log/cupsd.out" "$dir/log/error_log" >&2 2>/dev/null
            return 1
        fi
        sleep 0.1
    done
    lpstat -r >/dev/null 2>&1 || {
        echo "cupsd does not answer on $CUPS_SERVER" >&2
        return 1
    }

    lpadmin -p "$QARN_CUPS_QUEUE" -E -v "cups-pdf:/$instance" \
        -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd 2>>"$dir/log/lpadmin.out" || return 1
    if [ "$nodefault" != "--no-default" ]; then
        lpadmin -d "$QARN_CUPS_QUEUE" 2>>"$dir/log/lpadmin.out" || return 1
    fi
}

qarn_cups_stop() {
    local dir=$1
    [ -d "$dir" ] || return 0
    dir=$(cd "$dir" && pwd -P)
    if [ -f "$dir/cupsd.pid" ]; then
        local pid
        pid=$(cat "$dir/cupsd.pid")
        if kill -0 "$pid" 2>/dev/null; then
            kill -TERM "$pid"
            local i
            for i in $(seq 1 50); do
                kill -0 "$pid" 2>/dev/null || break
                sleep 0.1
            done
            kill -0 "$pid" 2>/dev/null && kill -KILL "$pid"
        fi
        rm -f "$dir/cupsd.pid"
    fi
    rm -f "/etc/cups/cups-pdf-$(qarn_cups_instance "$dir").conf"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    set -euo pipefail
    case "${1:-}" in
    start) qarn_cups_start "$2" "${3:-}" ;;
    stop) qarn_cups_stop "$2" ;;
    *)
        echo "usage: $0 start|stop DIR [--no-default]" >&2
        exit 2
        ;;
    esac
fi
