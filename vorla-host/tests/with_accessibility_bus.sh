#!/bin/sh
# Runs a command on a session bus of its own with the accessibility bus launched on it, as a
# desktop with a screen reader has: the tests that read a program's tree as a reader does run so.
# Usage: with_accessibility_bus.sh COMMAND [ARGUMENT...]
set -eu
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR="$runtime"
dbus-run-session -- sh -c '
    /usr/libexec/at-spi-bus-launcher --launch-immediately &
    launcher=$!
    status=0
    "$@" || status=$?
    kill $launcher 2>/dev/null || true
    exit $status' sh "$@"
