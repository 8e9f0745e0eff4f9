# Throw-away X servers for the display pass of the tests and the demo's pictures: Xvfb on free
# display numbers, one 1600x1000 screen each, no TCP.
#   kalmora_start_display        one server; exports KALMORA_DISPLAY (":N")
#   kalmora_start_displays N     N servers; exports KALMORA_DISPLAYS (":N :M ...") and
#                                KALMORA_DISPLAY (the first)
#   kalmora_display_resources F  writes a ctest resource file (type `display`, one slot a
#                                server) so that each test holds a server of its own
#   kalmora_start_window_managers  a window manager (openbox) on each of KALMORA_DISPLAYS, as a
#                                clerk's desktop has one: windows get frames and are placed by it
#   kalmora_stop_window_managers ends them, the servers staying up
#   kalmora_stop_display         ends every server (and window manager) started here

KALMORA_XVFB_PIDS=()
KALMORA_WM_PIDS=()
KALMORA_WM_HOME=""

# Starts one more server; prints its display number.
kalmora_start_one_display() {
    local fifo number pid
    fifo=$(mktemp -u /tmp/kalmora-display.XXXXXX)
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
    pid=$!
    KALMORA_XVFB_PIDS+=("$pid")
    if ! read -r -t 20 number <"$fifo"; then
        rm -f "$fifo"
        return 1
    fi
    rm -f "$fifo"
    echo "$number"
}

kalmora_start_displays() {
    local count=${1:-1} number i
    if ! command -v Xvfb >/dev/null; then
        echo "display: Xvfb is not installed" >&2
        return 1
    fi
    local displays=()
    for ((i = 0; i < count; ++i)); do
        # Not in a subshell: the server's pid must stay in this shell's list.
        local out
        out=$(mktemp)
        if ! kalmora_start_one_display >"$out"; then
            rm -f "$out"
            kalmora_stop_display
            echo "display: Xvfb did not start" >&2
            return 1
        fi
        number=$(<"$out")
        rm -f "$out"
        displays+=(":$number")
    done
    export KALMORA_DISPLAYS="${displays[*]}"
    export KALMORA_DISPLAY=${displays[0]}
    echo "display: Xvfb on $KALMORA_DISPLAYS"
}

kalmora_start_display() {
    kalmora_start_displays 1
}

kalmora_display_resources() {
    local file=$1 sep="" d
    {
        printf '{"version": {"major": 1, "minor": 0}, "local": [{"display": ['
        for d in $KALMORA_DISPLAYS; do
            printf '%s{"id": "x%s", "slots": 1}' "$sep" "${d#:}"
            sep=", "
        done
        printf ']}]}\n'
    } >"$file"
}

kalmora_start_window_managers() {
    local d i out
    if ! command -v openbox >/dev/null; then
        echo "display: openbox is not installed" >&2
        return 1
    fi
    # Its own settings and cache, never the developer's: every run sees the stock desktop.
    KALMORA_WM_HOME=$(mktemp -d /tmp/kalmora-wm.XXXXXX)
    for d in $KALMORA_DISPLAYS; do
        DISPLAY=$d XDG_CONFIG_HOME=$KALMORA_WM_HOME XDG_CACHE_HOME=$KALMORA_WM_HOME \
            openbox --sm-disable >/dev/null 2>&1 &
        KALMORA_WM_PIDS+=("$!")
    done
    # A test must not open its first window before the manager has taken the screen.
    for d in $KALMORA_DISPLAYS; do
        for ((i = 0; i < 200; ++i)); do
            out=$(DISPLAY=$d xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null || true)
            if [[ $out == *"window id"* ]]; then
                break
            fi
            sleep 0.05
        done
        if ((i == 200)); then
            echo "display: the window manager did not start on $d" >&2
            kalmora_stop_window_managers
            return 1
        fi
    done
    echo "display: openbox on $KALMORA_DISPLAYS"
}

kalmora_stop_window_managers() {
    local pid
    for pid in "${KALMORA_WM_PIDS[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${KALMORA_WM_PIDS[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    KALMORA_WM_PIDS=()
    if [[ -n $KALMORA_WM_HOME ]]; then
        rm -rf "$KALMORA_WM_HOME"
    fi
    KALMORA_WM_HOME=""
}

kalmora_stop_display() {
    local pid
    kalmora_stop_window_managers
    for pid in "${KALMORA_XVFB_PIDS[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${KALMORA_XVFB_PIDS[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    KALMORA_XVFB_PIDS=()
    unset KALMORA_DISPLAY KALMORA_DISPLAYS
}
