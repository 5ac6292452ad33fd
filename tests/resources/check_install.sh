#!/bin/bash
# Checks of an installed Kelvaro, as a packager or a new user would meet it.
#   check_install.sh install BUILD PREFIX     install the build into PREFIX
#   check_install.sh files PREFIX             programs, icons, desktop entry, metainfo, manual pages, catalogue, licence in place
#   check_install.sh desktop PREFIX           desktop-file-validate
#   check_install.sh metainfo PREFIX          appstreamcli validate --no-net, release version
#   check_install.sh starts PREFIX            the installed binary stays up for 2 s
#   check_install.sh wm_class PREFIX          its window's class is the entry's StartupWMClass (Xvfb)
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
    # English by default, Italian as a translation, one main category.
    grep -qxF "Comment[it]=$KELVARO_DESCRIPTION" "$desktop" || fail "Italian comment"
    grep -qx 'Comment=Find the prime factors of a number (up to 16 digits)' "$desktop" || fail "English comment"
    grep -qx 'GenericName=Prime factors' "$desktop" || fail "English generic name"
    grep -qx 'GenericName\[it\]=Fattori primi' "$desktop" || fail "Italian generic name"
    grep -qx 'Categories=Utility;Calculator;' "$desktop" || fail "categories: $(grep ^Categories "$desktop")"
    grep -qx 'StartupWMClass=..*' "$desktop" || fail "no StartupWMClass"
    [ -f "$prefix/share/metainfo/$app_id.metainfo.xml" ] || fail "missing metainfo"
    for man in "$prefix/share/man/man1/kelvaro.1.gz" "$prefix/share/man/it/man1/kelvaro.1.gz"; do
        gzip -t "$man" 2>/dev/null || fail "missing or broken $man"
    done
    grep -q '^complete -F _kelvaro kelvaro$' "$prefix/share/bash-completion/completions/kelvaro" 2>/dev/null \
        || fail "no bash completion in share/bash-completion/completions"
    [ -x "$prefix/libexec/kelvaro/kelvaro-window" ] || fail "no window program libexec/kelvaro/kelvaro-window"
    [ -s "$prefix/share/locale/it/LC_MESSAGES/kelvaro.mo" ] || fail "no Italian message catalogue"
    grep -q 'License: Expat' "$prefix/share/doc/kelvaro/copyright" 2>/dev/null || fail "no licence in share/doc/kelvaro"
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
    grep -q '<project_license>MIT</project_license>' "$xml" || fail "project_license is not MIT"
    ;;
wm_class)
    # The installed program's real window under Xvfb: its WM_CLASS class
    # must be what the desktop entry's StartupWMClass says.
    prefix=$1
    wanted=$(sed -n 's/^StartupWMClass=//p' "$prefix/share/applications/$app_id.desktop")
    n=70
    while [ -e /tmp/.X$n-lock ] || [ -e /tmp/.X11-unix/X$n ]; do n=$((n + 1)); done
    Xvfb :$n -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    xvfb=$!
    export DISPLAY=:$n
    unset QT_QPA_PLATFORM WAYLAND_DISPLAY
    i=0
    while ! xdotool getdisplaygeometry >/dev/null 2>&1; do
        i=$((i + 1)); [ $i -gt 50 ] && { kill $xvfb; fail "Xvfb did not start"; }
        sleep 0.1
    done
    "$prefix/bin/kelvaro" --window >/dev/null 2>&1 &
    pid=$!
    wid=$(timeout 10 xdotool search --sync --onlyvisible --name '^FATTORI PRIMI DI UN NUMERO$' | head -1)
    class=""
    [ -n "$wid" ] && class=$(xprop -id "$wid" WM_CLASS)
    kill $pid $xvfb 2>/dev/null
    wait $pid $xvfb 2>/dev/null
    [ -n "$wid" ] || fail "the main window did not appear"
    echo "$class"
    # WM_CLASS(STRING) = "instance", "class"
    got=$(echo "$class" | sed -n 's/.*= "[^"]*", "\([^"]*\)"$/\1/p')
    [ -n "$wanted" ] && [ "$got" = "$wanted" ] || fail "StartupWMClass=$wanted, window class \"$got\""
    ;;
starts)
    prefix=$1
    log=$(mktemp)
    QT_QPA_PLATFORM=offscreen "$prefix/bin/kelvaro" --window >"$log" 2>&1 &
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
