#!/bin/bash
# Checks of an installed Kelvaro, as a packager or a new user would meet it.
#   check_install.sh install BUILD PREFIX     install the build into PREFIX
#   check_install.sh files PREFIX             binary, icons, desktop entry, metainfo in place
#   check_install.sh desktop PREFIX           desktop-file-validate
#   check_install.sh metainfo PREFIX          appstreamcli validate --no-net, release version
#   check_install.sh starts PREFIX            the installed binary stays up for 2 s
# The build passes what the files must name in KELVARO_APP_ID, KELVARO_VERSION
# and KELVARO_DESCRIPTION.
set -u
step=$1
shift

app_id=${KELVARO_APP_ID:-}
fail() { echo "FAIL: $*" >&2; exit 1; }

# Width and height from a PNG's IHDR chunk (bytes 16-23, big-endian).
png_size() {
    local w h
    w=$(od -An -tu1 -j16 -N4 "$1" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
    h=$(od -An -tu1 -j20 -N4 "$1" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
    echo "${w}x${h}"
}

case $step in
install)
    build=$1 prefix=$2
    rm -rf "$prefix"
    cmake --install "$build" --prefix "$prefix" || fail "cmake --install"
    ;;
files)
    prefix=$1
    [ -x "$prefix/bin/kelvaro" ] || fail "no executable bin/kelvaro"
    for size in 16 24 32 48 64 128 256; do
        icon=$prefix/share/icons/hicolor/${size}x${size}/apps/kelvaro.png
        [ -f "$icon" ] || fail "missing $icon"
        [ "$(png_size "$icon")" = "${size}x${size}" ] || fail "$icon is $(png_size "$icon")"
    done
    svg=$prefix/share/icons/hicolor/scalable/apps/kelvaro.svg
    grep -q '<svg' "$svg" 2>/dev/null || fail "missing or empty $svg"
    desktop=$prefix/share/applications/$app_id.desktop
    [ -f "$desktop" ] || fail "missing $desktop"
    # The entry must name what was installed.
    exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
    [ -x "$prefix/bin/$exec_name" ] || fail "Exec=$exec_name is not the installed binary"
    icon_name=$(sed -n 's/^Icon=//p' "$desktop")
    [ -f "$prefix/share/icons/hicolor/48x48/apps/$icon_name.png" ] || fail "Icon=$icon_name not installed"
    grep -qxF "Comment=$KELVARO_DESCRIPTION" "$desktop" || fail "Italian comment"
    [ -f "$prefix/share/metainfo/$app_id.metainfo.xml" ] || fail "missing metainfo"
    ;;
desktop)
    prefix=$1
    desktop-file-validate "$prefix/share/applications/$app_id.desktop" || fail "desktop-file-validate"
    ;;
metainfo)
    prefix=$1
    xml=$prefix/share/metainfo/$app_id.metainfo.xml
    appstreamcli validate --no-net "$xml" || fail "appstreamcli validate"
    grep -q "<release version=\"$KELVARO_VERSION\"" "$xml" || fail "release $KELVARO_VERSION not listed"
    grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$xml" || fail "launchable"
    ;;
starts)
    prefix=$1
    log=$(mktemp)
    QT_QPA_PLATFORM=offscreen "$prefix/bin/kelvaro" >"$log" 2>&1 &
    pid=$!
    sleep 2
    if ! kill -0 "$pid" 2>/dev/null; then
        wait "$pid"
        rc=$?
        cat "$log"
        rm -f "$log"
        fail "kelvaro ended within 2 s (exit status $rc)"
    fi
    kill "$pid"
    wait "$pid" 2>/dev/null
    rm -f "$log"
    ;;
*)
    fail "unknown step $step"
    ;;
esac
echo "ok: $step"
