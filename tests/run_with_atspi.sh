#!/bin/sh
# Runs a test as a desktop session with a screen reader runs a program: on a
# session bus of its own, with the accessibility bus that the session starts
# on demand (at-spi2-core) and Qt's bridge to it switched on.
#   run_with_atspi.sh <test> [arguments]
set -eu
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON
exec dbus-run-session -- "$@"
