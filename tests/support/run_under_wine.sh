#!/bin/sh
# Builds a Qt-free test program for Windows with MinGW (the CMake project
# PROJECT_DIR, configured with the MinGW toolchain file) and runs it under
# Wine in a fresh, throw-away prefix. The program prints one line per check
# and "ALL PASSED" at the end. EXE_NAMES lists one or more programs of the
# project, separated by spaces, run one after the other in the same prefix.
# SEED, when given, is a shell file sourced once the prefix is ready (with
# WINE set), to seed the registry.
# Usage: run_under_wine.sh CMAKE WINE SOURCE_DIR PROJECT_DIR WORK_DIR EXE_NAMES [SEED]
set -u
CMAKE=$1
WINE=$2
SRC=$3
PROJECT=$4
OUT=$5
NAMES=$6
SEED=${7:-}
WINESERVER=$(dirname "$WINE")/wineserver
[ -x "$WINESERVER" ] || WINESERVER=wineserver
WINEBOOT=$(dirname "$WINE")/wineboot
[ -x "$WINEBOOT" ] || WINEBOOT=wineboot

mkdir -p "$OUT"
{
    "$CMAKE" -S "$PROJECT" -B "$OUT/build" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$SRC/cmake/mingw-w64-x86_64.cmake" &&
        "$CMAKE" --build "$OUT/build"
} >"$OUT/build.log" 2>&1 || {
    cat "$OUT/build.log"
    echo "MinGW build failed"
    exit 1
}

WINEPREFIX=$(mktemp -d)
export WINEPREFIX
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
cleanup() {
    timeout 30 "$WINESERVER" -k >/dev/null 2>&1
    rm -rf "$WINEPREFIX"
}
trap cleanup EXIT

# Output goes to files: a program Wine starts can hold an inherited pipe open.
timeout 180 "$WINEBOOT" --init >"$OUT/wineboot.log" 2>&1
timeout 120 "$WINESERVER" -w

if [ -n "$SEED" ]; then
    . "$SEED" || exit 1
fi

status=0
for name in $NAMES; do
    timeout 240 "$WINE" "$OUT/build/$name.exe" >"$OUT/$name.log" 2>&1
    rc=$?
    echo "== $name.exe"
    tr -d '\r' <"$OUT/$name.log"
    if [ "$rc" -ne 0 ] || ! grep -q "ALL PASSED" "$OUT/$name.log"; then
        echo "$name.exe failed (exit $rc)"
        status=1
    fi
done
exit $status
