# Throw-away X servers for the display pass of the tests and the demo's pictures: Xvfb on free
# display numbers, one 1600x1000 screen each, no TCP.
#   kalmora_start_display        one server; exports KALMORA_DISPLAY (":N")
#   kalmora_start_displays N     N servers; exports KALMORA_DISPLAYS (":N :M ...") and
#                                KALMORA_DISPLAY (the first)
#   kalmora_display_resources F  writes a ctest resource file (type `display`, one slot a
#                                server) so that each test holds a server of its own
#   kalmora_stop_display         ends every server started here

KALMORA_XVFB_PIDS=()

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

kalmora_stop_display() {
    local pid
    for pid in "${KALMORA_XVFB_PIDS[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${KALMORA_XVFB_PIDS[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    KALMORA_XVFB_PIDS=()
    unset KALMORA_DISPLAY KALMORA_DISPLAYS
}
