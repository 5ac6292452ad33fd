#!/bin/sh
# Kelvaro as a screen reader sees it: its own Xvfb, a D-Bus session with the
# AT-SPI bus, the program with Qt's accessibility bridge on, and the checks
# of atspi_check.py read through pyatspi.
#   atspi.sh <kelvaro binary> <atspi_check.py> <at-spi-bus-launcher>
set -u
prog=$1
checker=$2
launcher=$3

n=131
while [ -e /tmp/.X$n-lock ] || [ -e /tmp/.X11-unix/X$n ]; do n=$((n + 1)); done
Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null' EXIT INT TERM
export DISPLAY=:$n
unset QT_QPA_PLATFORM
i=0
while ! xdotool getdisplaygeometry >/dev/null 2>&1; do
    i=$((i + 1)); [ $i -gt 50 ] && { echo "Xvfb did not start"; exit 1; }
    sleep 0.1
done

export PROG="$prog" CHECKER="$checker" LAUNCHER="$launcher"
dbus-run-session -- sh -c '
    "$LAUNCHER" --launch-immediately >/dev/null 2>&1 &
    bus=$!
    i=0
    # Asked without activating it, so the launcher started here is the one that answers.
    until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q "boolean true"; do
        i=$((i + 1)); [ $i -gt 50 ] && { echo "the AT-SPI bus did not start"; kill $bus; exit 1; }
        sleep 0.1
    done
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 LC_ALL=C.UTF-8 "$PROG" --window >/dev/null 2>&1 &
    pid=$!
    /usr/bin/python3 "$CHECKER"
    rc=$?
    kill $pid 2>/dev/null; wait $pid 2>/dev/null
    kill $bus 2>/dev/null; wait $bus 2>/dev/null
    exit $rc
'
