# Throw-away print server for the print tests, sourced by scripts/lib/servers.sh.
# kalmora_start_cups runs a private cupsd in a temporary folder on a free loopback port, with two
# queues on the cups-pdf backend that write their PDF files into a temporary folder:
#   KalmoraPDF       a PDF printer with two input slots ("Bac1" by default, "Bac2") and duplex
#   KalmoraPDFSimple the plain PDF printer, without input slots
# It exports CUPS_SERVER (host:port), KALMORA_CUPS_PDF_DIR (where the printed PDF files land) and
# KALMORA_CUPS_LOG_DIR (the server's error_log and the backend's logs); kalmora_stop_cups stops the
# server and removes its folder. The machine's own cupsd and its settings are never touched,
# except for one cups-pdf settings file per queue that the backend only reads from its fixed
# folder; that file is removed again on stop.
#
# Several of these servers may run at once (parallel test runs): each names its backend
# instances after its own port (cups-pdf:/k<port>-<queue>, settings file cups-pdf-k<port>-<queue>.conf),
# so no server reads, overwrites or removes another one's settings and every PDF lands in the
# folder of the server that printed it. A failing backend aborts its job instead of stopping the
# queue, and finished jobs stay listed (the 200 newest, below the 500 a job list answers with),
# so a test can wait for its job's final state.

KALMORA_CUPS_DIR=""
KALMORA_CUPS_PID=""
KALMORA_CUPS_CONF_FILES=()

kalmora_cups_port() {
    python3 - <<'PY'
import socket
s = socket.socket()
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])
s.close()
PY
}

# A copy of the cups-pdf printer description with an input slot choice and duplex added.
kalmora_cups_tray_ppd() { # source ppd, target ppd
    awk '
        /^\*OpenUI \*PageSize/ && !done {
            print "*OpenUI *InputSlot/Media Source: PickOne"
            print "*OrderDependency: 20 AnySetup *InputSlot"
            print "*DefaultInputSlot: Bac1"
            print "*InputSlot Bac1/Bac 1: \"\""
            print "*InputSlot Bac2/Bac 2: \"\""
            print "*CloseUI: *InputSlot"
            print "*OpenUI *Duplex/Duplex: PickOne"
            print "*OrderDependency: 20 AnySetup *Duplex"
            print "*DefaultDuplex: None"
            print "*Duplex None/Off: \"\""
            print "*Duplex DuplexNoTumble/Long Edge: \"\""
            print "*Duplex DuplexTumble/Short Edge: \"\""
            print "*CloseUI: *Duplex"
            done = 1
        }
        { print }
    ' "$1" >"$2"
}

kalmora_start_cups() {
    local cupsd
    cupsd=$(command -v cupsd || echo /usr/sbin/cupsd)
    local ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd
    if [[ ! -x $cupsd || ! -x /usr/lib/cups/backend/cups-pdf || ! -f $ppd ]]; then
        echo "cups: cupsd or the cups-pdf printer is not installed" >&2
        return 1
    fi
    local base=${KALMORA_SERVERS_DIR:-}
    if [[ -z $base ]]; then
        base=$(mktemp -d /tmp/kalmora-cups.XXXXXX)
        chmod 755 "$base"
    fi
    KALMORA_CUPS_DIR=$base/cups
    local dir=$KALMORA_CUPS_DIR
    mkdir -p "$dir"/{root,spool,cache,state,log,tmp,pdf,ppd}
    chmod 755 "$dir" "$dir/root"
    chmod 1777 "$dir/pdf" "$dir/tmp"
    chmod 710 "$dir/spool"
    local port
    port=$(kalmora_cups_port)
    local user group
    user=$(id -un)
    group=$(id -gn)
    [[ $(id -u) -eq 0 ]] && { user=lp; group=lp; }
    cat >"$dir/root/cups-files.conf" <<EOF
ServerRoot $dir/root
RequestRoot $dir/spool
CacheDir $dir/cache
StateDir $dir/state
TempDir $dir/tmp
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
ServerBin /usr/lib/cups
DataDir /usr/share/cups
User $user
Group $group
SystemGroup root
FileDevice Yes
Sandboxing Relaxed
EOF
    cat >"$dir/root/cupsd.conf" <<EOF
LogLevel info
Listen 127.0.0.1:$port
Browsing Off
BrowseLocalProtocols none
DefaultAuthType None
WebInterface No
MaxJobs 200
PreserveJobHistory Yes
PreserveJobFiles No
ErrorPolicy abort-job
<Location />
  Order allow,deny
  Allow 127.0.0.1
</Location>
<Location /admin>
  Order allow,deny
  Allow 127.0.0.1
</Location>
<Policy default>
  <Limit All>
    Order allow,deny
    Allow 127.0.0.1
  </Limit>
</Policy>
EOF
    chown -R "$user:$group" "$dir/spool" "$dir/cache" "$dir/state" "$dir/log" 2>/dev/null || true
    "$cupsd" -f -c "$dir/root/cupsd.conf" -s "$dir/root/cups-files.conf" >"$dir/log/cupsd.out" 2>&1 &
    KALMORA_CUPS_PID=$!
    export CUPS_SERVER=127.0.0.1:$port
    local i
    for i in $(seq 1 100); do
        lpstat -h "$CUPS_SERVER" -r >/dev/null 2>&1 && break
        sleep 0.1
    done
    if ! lpstat -h "$CUPS_SERVER" -r >/dev/null 2>&1; then
        echo "cups: the print server did not start" >&2
        cat "$dir/log/error_log" "$dir/log/cupsd.out" >&2 2>/dev/null
        kalmora_stop_cups
        return 1
    fi
    kalmora_cups_tray_ppd "$ppd" "$dir/ppd/KalmoraPDF.ppd"
    local queue
    for queue in KalmoraPDF KalmoraPDFSimple; do
        # The backend reads the settings of instance NAME (device cups-pdf:/NAME) from
        # /etc/cups/cups-pdf-NAME.conf only: the name carries this server's port.
        local instance=k$port-$queue
        local conf=/etc/cups/cups-pdf-$instance.conf
        if [[ -w /etc/cups ]]; then
            printf 'Out %s\nAnonDirName %s\nUserUMask 0000\nLog %s\n' \
                "$dir/pdf" "$dir/pdf" "$dir/log" >"$conf"
            KALMORA_CUPS_CONF_FILES+=("$conf")
        fi
    done
    # The queues turn each PDF job into PostScript for the backend. Through the default
    # renderer the embedded TrueType fonts come out as Type 3 fonts whose text reads as
    # symbols; through pdftocairo they stay TrueType and the printed PDF keeps its text.
    lpadmin -h "$CUPS_SERVER" -p KalmoraPDF -E -v "cups-pdf:/k$port-KalmoraPDF" \
        -P "$dir/ppd/KalmoraPDF.ppd" -o printer-error-policy=abort-job \
        -o pdftops-renderer-default=pdftocairo || return 1
    lpadmin -h "$CUPS_SERVER" -p KalmoraPDFSimple -E -v "cups-pdf:/k$port-KalmoraPDFSimple" \
        -P "$ppd" -o printer-error-policy=abort-job \
        -o pdftops-renderer-default=pdftocairo || return 1
    lpadmin -h "$CUPS_SERVER" -d KalmoraPDF || return 1
    export KALMORA_CUPS_PDF_DIR=$dir/pdf KALMORA_CUPS_LOG_DIR=$dir/log
    echo "cups: print server on $CUPS_SERVER, PDF files in $KALMORA_CUPS_PDF_DIR"
}

kalmora_stop_cups() {
    if [[ -n $KALMORA_CUPS_PID ]]; then
        kill "$KALMORA_CUPS_PID" 2>/dev/null || true
        wait "$KALMORA_CUPS_PID" 2>/dev/null || true
        KALMORA_CUPS_PID=""
    fi
    local conf
    for conf in "${KALMORA_CUPS_CONF_FILES[@]}"; do
        rm -f "$conf"
    done
    KALMORA_CUPS_CONF_FILES=()
    if [[ -n $KALMORA_CUPS_DIR && -d $KALMORA_CUPS_DIR ]]; then
        rm -rf "$KALMORA_CUPS_DIR"
    fi
    KALMORA_CUPS_DIR=""
    unset CUPS_SERVER KALMORA_CUPS_PDF_DIR KALMORA_CUPS_LOG_DIR
}
