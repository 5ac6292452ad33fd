#!/bin/bash
# What the Orca screen reader says while a blind user drives Kelvaro from the
# keyboard, the focus staying in the entry box: the number and its factors
# after Enter and after the sixteenth digit, the MEMORIZZA message, the
# refusals of a pasted text, and the whole box when the focus comes back to it
# from the maker window. Each of them must be said exactly once.
#
# Orca 43 runs headless, all inside one private D-Bus session: Xvfb on a free
# display, openbox (it gives the focus back to the main window when a dialog
# closes, as a desktop does), the AT-SPI bus, and Orca with its debug log in a
# file and no speech server: Orca writes every utterance to its log before it
# hands it on ("SPEECH OUTPUT: '...'"), and that log is what is checked.
#
#   orca.sh <kelvaro binary> <work dir> <at-spi-bus-launcher>
# Exit status 0 when every check holds; the work dir keeps the transcript
# (transcript.txt), Orca's log (orca-debug.out) and the program's output.
set -u

# How the window is started: the program, then these arguments.
START_ARGS="--window"

here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3  # Debian's: the one that has Orca and pyatspi

if [ -z "${KELVARO_ORCA_SESSION:-}" ]; then
    [ $# -eq 3 ] || { echo "usage: orca.sh <kelvaro binary> <work dir> <at-spi-bus-launcher>" >&2; exit 2; }
    for tool in orca Xvfb openbox xdotool xclip xprop dbus-run-session "$3"; do
        command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 2; }
    done
    rm -rf "$2" && mkdir -p "$2" || exit 2
    KELVARO_ORCA_SESSION=1 PROG=$(readlink -f "$1") WORK=$(readlink -f "$2") LAUNCHER=$3 \
        dbus-run-session -- /bin/bash "$0"
    exit $?
fi

# ---- inside the D-Bus session
started=()
stop_tree() {  # the process and everything it started, children first
    local child
    for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do stop_tree "$child"; done
    kill "$1" 2>/dev/null || return 0
    for _ in $(seq 30); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
    kill -KILL "$1" 2>/dev/null
}
stop_all() {
    local i
    for ((i = ${#started[@]} - 1; i >= 0; i--)); do stop_tree "${started[$i]}"; done
    wait 2>/dev/null
}
trap stop_all EXIT
trap 'exit 1' INT TERM HUP

LOG=$WORK/orca-debug.out
TRANSCRIPT=$WORK/transcript.txt
: >"$TRANSCRIPT"
failures=0
mark=1

# Everything Orca said since the last step began, one utterance a line,
# without the full stop Orca puts after a sentence.
said() { "$python" "$here/orca_said.py" "$LOG" "$mark" | sed 's/\.$//'; }
# until TEXT has been said since the step began, or SECONDS have passed
wait_said() {
    local end=$((SECONDS + ${2:-15}))
    until said | grep -Fxq -- "$1"; do
        [ $SECONDS -ge $end ] && return 1
        sleep 0.2
    done
}
# A step: a command that presses keys, then what Orca must say once.
step() {
    local what=$1 expected=$2
    shift 2
    begin
    "$@"
    finish "$what" "$expected" "$*"
}
# A key with a modifier held, pressed one after the other with pauses. Qt
# holds each key back until the screen reader has seen it (100 ms at most)
# but runs a shortcut at once: pressed together, the shortcut could run
# before the modifier reached the window, which then took the modifier's
# press and release for a press of it alone (Alt alone opens the menu bar).
chord() {
    xdotool keydown "$1"
    sleep 0.3
    xdotool key "$2"
    sleep 0.3
    xdotool keyup "$1"
}
begin() { mark=$(($(wc -l <"$LOG") + 1)); }
finish() {
    local what=$1 expected=$2 keys=$3 count
    wait_said "$expected"
    sleep 1.5  # anything said twice would come now
    { echo "== $what ($keys)"; said | sed 's/^/   /'; } >>"$TRANSCRIPT"
    count=$(said | grep -Fxc -- "$expected")
    if [ "$count" -eq 1 ]; then
        echo "ok   - $what: said \"$expected\" once"
    else
        echo "FAIL - $what: \"$expected\" said $count times"
        failures=$((failures + 1))
    fi
}
give_up() {
    echo "FAIL - $1"
    [ -s "$LOG" ] && tail -n 20 "$LOG"
    exit 1
}

# Xvfb picks a free display itself: no race with other servers starting now.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
started+=($!)
for _ in $(seq 50); do [ -s "$WORK/display" ] && break; sleep 0.1; done
[ -s "$WORK/display" ] || give_up "Xvfb did not start"
export DISPLAY=:$(cat "$WORK/display")
has_wm() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
# On a busy machine openbox now and then fails to open a display that has
# just come up; it is given three tries.
for _ in 1 2 3; do
    openbox --sm-disable >>"$WORK/openbox.log" 2>&1 &
    wm=$!
    started+=($wm)
    for _ in $(seq 50); do
        has_wm || ! kill -0 $wm 2>/dev/null && break
        sleep 0.1
    done
    has_wm && break
done
has_wm || give_up "openbox did not start (see $WORK/openbox.log)"

"$LAUNCHER" --launch-immediately >"$WORK/atspi.log" 2>&1 &
started+=($!)
for _ in $(seq 50); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q "boolean true" && break
    sleep 0.1
done

# No speech server, and none started on Orca's behalf.
mkdir -p "$WORK/orca-settings" "$WORK/home"
: >"$LOG"
HOME=$WORK/home GSETTINGS_BACKEND=memory LC_ALL=C.UTF-8 \
    SPEECHD_ADDRESS=unix_socket:$WORK/no-speech-server SPEECHD_CMD=/bin/false \
    "$python" "$here/orca_launch.py" "$LOG" "$WORK/orca-settings" >"$WORK/orca.log" 2>&1 &
started+=($!)
wait_said "Screen reader on" 30 || give_up "Orca did not start (see $WORK/orca.log)"

# Italian digits: the box groups them with full stops.
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 QT_QPA_PLATFORM=xcb \
    LC_ALL=it_IT.UTF-8 LANG=it_IT.UTF-8 "$PROG" $START_ARGS >"$WORK/app.log" 2>&1 &
started+=($!)
wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^FATTORI PRIMI DI UN NUMERO$' | head -n 1)
[ -n "$wid" ] || give_up "the main window did not appear"
xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid"
# The box has the focus once Orca has read its tooltip.
wait_said "Numero di cui trovare i fattori primi" 20 || give_up "Orca never reached the entry box"

xdotool type --delay 100 360
step "Enter after 360" "360: 2 alla terza, 3 al quadrato, 5" xdotool key Return
step "MEMORIZZA (Alt+M)" "Lista memorizzata negli appunti di Windows" chord alt m

offer_clipboard() {  # TEXT on the clipboard until something replaces it
    printf %s "$1" | xclip -quiet -selection clipboard -i >/dev/null 2>&1 &
    started+=($!)
    sleep 0.3
}
offer_clipboard 12a
step "a pasted text that is no number" "Numero non valido" chord ctrl v
offer_clipboard 12345678901234567
step "a pasted number of 17 digits" "Numero non valido: al massimo 16 cifre" chord ctrl v

# The box still holds 360; empty it and type sixteen digits, which factorise by themselves.
xdotool key BackSpace BackSpace BackSpace
step "the sixteenth digit" "1234567890123456: 2 elevato alla 6, 3, 7 al quadrato, 301319, 435503" \
    xdotool type --delay 100 1234567890123456
step "the maker window (Alt+Z)" "OK push button" chord alt z
box="1.234.567.890.123.456"
begin
xdotool key Return
# Now and then openbox leaves no window active when the dialog closes; the
# user would then bring the main window back, and the focus with it.
if ! wait_said "$box" 6 && [ "$(xdotool getactivewindow 2>/dev/null)" != "$wid" ]; then
    echo "   (no window active after the dialog closed: main window activated)" >>"$TRANSCRIPT"
    xdotool windowactivate --sync "$wid"
fi
finish "back in the box from the maker window's OK" "$box" "xdotool key Return"

echo "---- what Orca said"
cat "$TRANSCRIPT"
[ "$failures" -eq 0 ] && echo "all checks passed" || echo "$failures checks failed"
[ "$failures" -eq 0 ]
