#!/bin/sh
# The AT-SPI end-to-end test: the reader's walk (which switches accessibility on) over a real
# window under Xvfb, on a bus of its own with the accessibility bus. Any "AT-SPI: Error" the
# reader's library prints fails the test.
# Usage: atspi_end_to_end.sh WINDOW_PROGRAM WALK_SCRIPT
set -eu
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
status=0
sh "$(dirname "$0")/with_accessibility_bus.sh" /usr/bin/python3 "$2" "$1" 2>"$errors" || status=$?
cat "$errors" >&2
if grep -q "AT-SPI: Error" "$errors"; then exit 1; fi
exit $status
