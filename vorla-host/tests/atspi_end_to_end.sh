#!/bin/sh
# The AT-SPI end-to-end test: a session bus of its own with the accessibility bus launched
# on it, then the reader's walk (which switches accessibility on) over a real window under
# Xvfb. Any "AT-SPI: Error" the reader's library prints fails the test.
# Usage: atspi_end_to_end.sh WINDOW_PROGRAM WALK_SCRIPT
set -eu
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR="$runtime"
dbus-run-session -- sh -c '
    /usr/libexec/at-spi-bus-launcher --launch-immediately &
    launcher=$!
    status=0
    /usr/bin/python3 "$2" "$1" 2>"$XDG_RUNTIME_DIR/walk.err" || status=$?
    cat "$XDG_RUNTIME_DIR/walk.err" >&2
    kill $launcher 2>/dev/null || true
    if grep -q "AT-SPI: Error" "$XDG_RUNTIME_DIR/walk.err"; then exit 1; fi
    exit $status' sh "$1" "$2"
