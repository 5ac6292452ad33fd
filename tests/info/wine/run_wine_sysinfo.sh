#!/bin/sh
# Builds the Windows side of the system-information launcher with MinGW
# (the CMake project next to this script, with the MinGW toolchain file) and
# runs its checks under Wine in a fresh, throw-away prefix.
# Usage: run_wine_sysinfo.sh <cmake> <wine> <source dir> <work dir>
set -u
CMAKE=$1
WINE=$2
SRC=$3
OUT=$4
WINESERVER=$(dirname "$WINE")/wineserver
[ -x "$WINESERVER" ] || WINESERVER=wineserver
WINEBOOT=$(dirname "$WINE")/wineboot
[ -x "$WINEBOOT" ] || WINEBOOT=wineboot

mkdir -p "$OUT"
EXE="$OUT/build/wine_sysinfo.exe"
{
    "$CMAKE" -S "$SRC/tests/info/wine" -B "$OUT/build" -DCMAKE_BUILD_TYPE=Release \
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

# Try 1 seeded the way an installer or administrator would.
timeout 60 "$WINE" reg add 'HKLM\SOFTWARE\Microsoft\Shared Tools\MSINFO' /v PATH /t REG_SZ \
    /d 'C:\windows\system32\msinfo32.exe' /f >"$OUT/reg_add.log" 2>&1 || {
    echo "wine reg add failed:"
    cat "$OUT/reg_add.log"
    exit 1
}

timeout 120 "$WINE" "$EXE" >"$OUT/wine_sysinfo.log" 2>&1
rc=$?
tr -d '\r' <"$OUT/wine_sysinfo.log"
if [ "$rc" -ne 0 ] || ! grep -q "ALL PASSED" "$OUT/wine_sysinfo.log"; then
    echo "wine_sysinfo.exe failed (exit $rc)"
    exit 1
fi
exit 0
