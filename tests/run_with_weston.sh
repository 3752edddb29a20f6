#!/bin/sh
# Runs a test on a Wayland compositor of its own, with no X display: weston,
# headless and drawing in software, which (as GNOME's compositor) draws no
# title bar or frame for its clients' windows.
#   run_with_weston.sh <test> [arguments]
set -eu
runtime=$(mktemp -d "${TMPDIR:-/tmp}/orvela-weston-XXXXXX")
weston_pid=""
finish() {
    [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null && wait "$weston_pid" 2>/dev/null
    rm -rf "$runtime"
}
trap finish EXIT
trap 'exit 1' INT TERM
command -v weston >/dev/null || { echo "weston is needed (Debian package weston)" >&2; exit 1; }
XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --use-pixman --no-config \
    --socket=wayland-test --idle-time=0 --width=1280 --height=1024 >"$runtime/weston.log" 2>&1 &
weston_pid=$!
# Its socket appears once it listens; it may also fail to start.
tries=0
while [ ! -S "$runtime/wayland-test" ]; do
    if ! kill -0 "$weston_pid" 2>/dev/null || [ "$tries" -ge 600 ]; then
        cat "$runtime/weston.log" >&2
        exit 1
    fi
    tries=$((tries + 1))
    sleep 0.1
done
status=0
env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wayland-test QT_QPA_PLATFORM=wayland \
    "$@" || status=$?
exit "$status"
