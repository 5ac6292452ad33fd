#!/bin/sh
# Real-window checks: Kelvaro under Xvfb, with no window manager or under
# openbox, typed into and clicked with xdotool, its clipboard read with
# xclip, its windows' frames read with xprop and xwininfo. What it opens
# through the desktop is recorded by an xdg-open of our own.
#   realwindow.sh <kelvaro binary> <screenshot dir> [openbox]
set -u
prog=$1
shots=$2
wm=${3:-}
mkdir -p "$shots"
failures=0
pid=""
xvfb=""
wmpid=""
stubs=$(mktemp -d)
export KELVARO_LAUNCHES="$stubs/launches"
: >"$KELVARO_LAUNCHES"
cat >"$stubs/xdg-open" <<'STUB'
#!/bin/sh
printf '%s\n' "$*" >>"$KELVARO_LAUNCHES"
STUB
chmod +x "$stubs/xdg-open"

stop_program() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    pid=""
}
cleanup() {
    stop_program
    [ -n "$wmpid" ] && kill "$wmpid" 2>/dev/null && wait "$wmpid" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$stubs"
}
trap cleanup EXIT INT TERM

# Xvfb picks a free display itself and writes its number once it takes
# connections: other tests may be starting servers at the same moment.
# Without -noreset the server resets each time its last client leaves, and a
# client that connects in that moment is refused.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$stubs/display" >"$stubs/xvfb.log" 2>&1 &
xvfb=$!
i=0
until [ -s "$stubs/display" ]; do
    i=$((i + 1)); [ $i -gt 100 ] && { echo "Xvfb did not start"; exit 1; }
    sleep 0.1
done
export DISPLAY=:$(cat "$stubs/display")
unset QT_QPA_PLATFORM
screen=$(xdotool getdisplaygeometry)
read -r SW SH <<EOF
$screen
EOF

if [ "$wm" = openbox ]; then
    # On a busy machine openbox now and then fails to open a display that
    # has just come up: it gets three tries.
    has_wm() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
    for try in 1 2 3; do
        openbox --sm-disable >>"$stubs/openbox.log" 2>&1 &
        wmpid=$!
        i=0
        until has_wm || ! kill -0 $wmpid 2>/dev/null || [ $i -gt 100 ]; do
            i=$((i + 1))
            sleep 0.1
        done
        has_wm && break
        kill $wmpid 2>/dev/null
    done
    has_wm || { echo "openbox did not start:"; cat "$stubs/openbox.log"; exit 1; }
fi

check() {   # check <what> <expected> <actual>
    if [ "$2" = "$3" ]; then
        echo "ok   - $1"
    else
        echo "FAIL - $1: expected '$2', got '$3'"
        failures=$((failures + 1))
    fi
}

# The outer frame of a window, title bar and borders included: "x y w h".
# xwininfo gives the client's place on the screen (xdotool's place is off by
# the client's offset inside the frame), _NET_FRAME_EXTENTS the frame's
# left, right, top and bottom.
outer() {
    info=$(xwininfo -id "$1")
    x=$(echo "$info" | sed -n 's/.*Absolute upper-left X: *\(-*[0-9]*\).*/\1/p')
    y=$(echo "$info" | sed -n 's/.*Absolute upper-left Y: *\(-*[0-9]*\).*/\1/p')
    w=$(echo "$info" | sed -n 's/.*Width: *\([0-9]*\).*/\1/p')
    h=$(echo "$info" | sed -n 's/.*Height: *\([0-9]*\).*/\1/p')
    ext=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ')
    [ -n "$ext" ] || ext=0,0,0,0
    IFS=, read -r fl fr ft fb <<EOF
$ext
EOF
    echo "$((x - fl)) $((y - ft)) $((w + fl + fr)) $((h + ft + fb))"
}
# Waits for the window manager's frame around a window (none without one).
framed() {
    [ -z "$wm" ] && return 0
    i=0
    while ! xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='; do
        i=$((i + 1)); [ $i -gt 50 ] && return 1
        sleep 0.1
    done
}
abs() { [ "$1" -lt 0 ] && echo $((-$1)) || echo "$1"; }
# The outer frame centred on the screen within a pixel, once the window has
# settled (it is placed again when the frame arrives).
check_centred() {   # check_centred <what> <window>
    framed "$2" || { check "$1: framed by the window manager" "framed" "no frame"; return; }
    i=0
    while :; do
        read -r ox oy ow oh <<EOF
$(outer "$2")
EOF
        dx=$(abs $((2 * ox + ow - SW)))
        dy=$(abs $((2 * oy + oh - SH)))
        { [ "$dx" -le 2 ] && [ "$dy" -le 2 ]; } && break
        i=$((i + 1)); [ $i -gt 30 ] && break
        sleep 0.1
    done
    echo "     $1: outer frame ${ow}x${oh} at $ox,$oy on ${SW}x${SH}"
    check "$1 centred within 1 px" "yes" "$([ "$dx" -le 2 ] && [ "$dy" -le 2 ] && echo yes || echo "no, at $ox,$oy")"
}
launches() { sleep 1; cat "$KELVARO_LAUNCHES"; }

# Starts the program in the given locale and sets WID, MB (menu bar height).
start() {
    PATH="$stubs:$PATH" LC_ALL=$1 LANG=$1 "$prog" --window >/dev/null 2>&1 &
    pid=$!
    WID=$(timeout 10 xdotool search --sync --onlyvisible --name '^FATTORI PRIMI DI UN NUMERO$' | head -1)
    if [ -z "$WID" ]; then
        echo "FAIL - the main window did not appear"
        kill -0 "$xvfb" 2>/dev/null || { echo "Xvfb has exited:"; cat "$stubs/xvfb.log"; }
        exit 1
    fi
    height=$(xdotool getwindowgeometry "$WID" | sed -n 's/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p')
    MB=$((height - 256))   # the client area is 3840 twips = 256 px high
    sleep 0.3
}
# Client-area coordinates in pixels (twips / 15), below the menu bar.
click() { xdotool mousemove --window "$WID" "$1" $(($2 + MB)) click 1; sleep 0.2; }
click_entry() { click 70 27; }
click_esegui() { click 74 56; }
click_memorizza() { click 210 242; }
click_uscita() { click 70 242; }
clipboard() { xclip -o -selection clipboard 2>/dev/null; }
clear_entry() { click_entry; xdotool key --delay 20 End; for _ in $(seq 22); do xdotool key BackSpace; done; }

# 1. Type 360, ESEGUI, MEMORIZZA.
start C.UTF-8
check_centred "main window" "$WID"
click_entry
xdotool type --delay 40 360
click_esegui
click_memorizza
check "360, ESEGUI, MEMORIZZA" "2^3*3^2*5" "$(clipboard)"

# 2. Sixteen digits start ESEGUI by themselves.
clear_entry
xdotool type --delay 30 9999999999999999
sleep 0.3
click_memorizza
check "sixteen digits factorised without Enter" "3^2*11*17*73*101*137*5882353" "$(clipboard)"

# 3. Enter on 360.
clear_entry
xdotool type --delay 40 360
xdotool key Return
sleep 0.2
click_memorizza
check "Enter on 360" "2^3*3^2*5" "$(clipboard)"

# 4. USCITA ends the program.
click_uscita
sleep 0.5
if kill -0 "$pid" 2>/dev/null; then check "USCITA ends the program" "ended" "running"; else check "USCITA ends the program" "ended" "ended"; fi
pid=""

# 5. Italian locale: a grouped number pasted with Ctrl+V keeps its grouping.
start it_IT.UTF-8
printf '1.234.567' | xclip -i -selection clipboard
click_entry
xdotool key ctrl+v
sleep 0.3
xdotool key Return
sleep 0.2
click_memorizza
check "Ctrl+V of 1.234.567 then Enter (Italian)" "127*9721" "$(clipboard)"
import -window root "$shots/main-it.png" 2>/dev/null

# 6. The maker window from the menu, and back.
xdotool windowfocus --sync "$WID" 2>/dev/null; xdotool key alt+z
maker=$(timeout 5 xdotool search --sync --onlyvisible --name '^Informazioni sul produttore del SoftWare$' | head -1)
check "Su ZORMEL opens the maker window" "yes" "$([ -n "$maker" ] && echo yes || echo no)"
sleep 0.3
import -window root "$shots/maker.png" 2>/dev/null
if [ -n "$maker" ]; then
    check_centred "maker window" "$maker"
    # A double click on a link opens it once; the pointer stays clear of the
    # label's edge band. Site at 3645, 2295 twips, e-mail at 1155, 2295.
    : >"$KELVARO_LAUNCHES"
    xdotool mousemove --window "$maker" 263 161 click --repeat 2 --delay 80 1
    check "double click on the site opens it once" "https://www.example.com" "$(launches)"
    : >"$KELVARO_LAUNCHES"
    xdotool mousemove --window "$maker" 97 161 click --repeat 2 --delay 80 1
    check "double click on the e-mail opens it once" "mailto:info@example.com" "$(launches)"
    xdotool key Return   # OK has the focus
fi
sleep 0.4
check "OK closes the maker window" "" "$(xdotool search --onlyvisible --name '^Informazioni sul produttore del SoftWare$' 2>/dev/null)"

# 7. The About window from the menu; Esc closes it.
xdotool windowfocus --sync "$WID" 2>/dev/null; xdotool key alt+k
about=$(timeout 5 xdotool search --sync --onlyvisible --name '^ Informazioni su Kelvaro$' | head -1)
check "Su Kelvaro opens the About window" "yes" "$([ -n "$about" ] && echo yes || echo no)"
sleep 0.3
if [ -n "$about" ] && framed "$about"; then
    # 20 and 400 twips right of and below the main window's outer frame: 1 and 27 px.
    i=0
    while :; do
        read -r mx my _ _ <<EOF
$(outer "$WID")
EOF
        read -r ax ay _ _ <<EOF
$(outer "$about")
EOF
        beside=$([ "$(abs $((ax - mx - 1)))" -le 1 ] && [ "$(abs $((ay - my - 27)))" -le 1 ] && echo yes || echo "no, at $((ax - mx)),$((ay - my))")
        [ "$beside" = yes ] && break
        i=$((i + 1)); [ $i -gt 30 ] && break
        sleep 0.1
    done
    echo "     About window: outer frame at $ax,$ay, the main window's at $mx,$my"
    check "About window beside the main window's outer frame" "yes" "$beside"
fi
import -window root "$shots/about.png" 2>/dev/null
[ -n "$about" ] && xdotool key Escape
sleep 0.4
check "Esc closes the About window" "" "$(xdotool search --onlyvisible --name '^ Informazioni su Kelvaro$' 2>/dev/null)"

stop_program
echo "$failures failure(s)"
[ "$failures" -eq 0 ]
