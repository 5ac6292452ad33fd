#!/bin/sh
# Real-window checks: Kelvaro under Xvfb (no window manager), typed into and
# clicked with xdotool, its clipboard read with xclip.
#   run.sh <kelvaro binary> <screenshot dir>
set -u
prog=$1
shots=$2
mkdir -p "$shots"
failures=0
pid=""
xvfb=""

n=91
while [ -e /tmp/.X$n-lock ] || [ -e /tmp/.X11-unix/X$n ]; do n=$((n + 1)); done
Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=:$n
unset QT_QPA_PLATFORM
i=0
while ! xdotool getdisplaygeometry >/dev/null 2>&1; do
    i=$((i + 1)); [ $i -gt 50 ] && { echo "Xvfb did not start"; exit 1; }
    sleep 0.1
done

stop_program() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    pid=""
}
cleanup() {
    stop_program
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
}
trap cleanup EXIT INT TERM

check() {   # check <what> <expected> <actual>
    if [ "$2" = "$3" ]; then
        echo "ok   - $1"
    else
        echo "FAIL - $1: expected '$2', got '$3'"
        failures=$((failures + 1))
    fi
}

# Starts the program in the given locale and sets WID, MB (menu bar height).
start() {
    LC_ALL=$1 LANG=$1 "$prog" >/dev/null 2>&1 &
    pid=$!
    WID=$(timeout 10 xdotool search --sync --onlyvisible --name '^FATTORI PRIMI DI UN NUMERO$' | head -1)
    [ -n "$WID" ] || { echo "FAIL - the main window did not appear"; exit 1; }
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
[ -n "$maker" ] && xdotool key Return   # OK has the focus
sleep 0.4
check "OK closes the maker window" "" "$(xdotool search --onlyvisible --name '^Informazioni sul produttore del SoftWare$' 2>/dev/null)"

# 7. The About window from the menu; Esc closes it.
xdotool windowfocus --sync "$WID" 2>/dev/null; xdotool key alt+k
about=$(timeout 5 xdotool search --sync --onlyvisible --name '^ Informazioni su Kelvaro$' | head -1)
check "Su Kelvaro opens the About window" "yes" "$([ -n "$about" ] && echo yes || echo no)"
sleep 0.3
import -window root "$shots/about.png" 2>/dev/null
[ -n "$about" ] && xdotool key Escape
sleep 0.4
check "Esc closes the About window" "" "$(xdotool search --onlyvisible --name '^ Informazioni su Kelvaro$' 2>/dev/null)"

stop_program
echo "$failures failure(s)"
[ "$failures" -eq 0 ]
