# A throw-away X server for the display pass of the tests and the demo's pictures: Xvfb on the
# first free display number, one 1600x1000 screen, no TCP. kalmora_start_display exports
# KALMORA_DISPLAY (":N"); kalmora_stop_display ends the server it started.

KALMORA_XVFB_PID=""

kalmora_start_display() {
    if ! command -v Xvfb >/dev/null; then
        echo "display: Xvfb is not installed" >&2
        return 1
    fi
    local fifo number
    fifo=$(mktemp -u /tmp/kalmora-display.XXXXXX)
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
    KALMORA_XVFB_PID=$!
    if ! read -r -t 20 number <"$fifo"; then
        rm -f "$fifo"
        kalmora_stop_display
        echo "display: Xvfb did not start" >&2
        return 1
    fi
    rm -f "$fifo"
    export KALMORA_DISPLAY=:$number
    echo "display: Xvfb on $KALMORA_DISPLAY"
}

kalmora_stop_display() {
    if [[ -n $KALMORA_XVFB_PID ]]; then
        kill "$KALMORA_XVFB_PID" 2>/dev/null || true
        wait "$KALMORA_XVFB_PID" 2>/dev/null || true
    fi
    KALMORA_XVFB_PID=""
    unset KALMORA_DISPLAY
}
