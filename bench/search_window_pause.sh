#!/bin/bash
# How long the real window stops answering while "? Sistema" searches a
# directory of WIDTH subdirectories (default 200,000), measured from outside:
# Kelvaro under Xvfb owns the clipboard (MEMORIZZA), and clipboard requests
# are timed with xclip while the search runs; each answer needs the
# program's event loop, so the slowest answer bounds the longest pause
# (an idle baseline is printed first). The processor time the program used
# during the slowest request (in clock ticks, 10 ms here) tells a pause of
# the program from a busy machine that did not run it.
#
#   sudo bench/search_window_pause.sh KELVARO_BINARY [WIDTH]
#
# Off Windows "C:\Programmi" is /Programmi. The tree is made on a tmpfs
# mounted there in a mount namespace of this script's own (unshare -m), so
# nothing else on the machine sees it; an empty /Programmi is made if there
# is none and removed again. Needs root, Xvfb, xdotool, xclip, python3, and
# no kinfocenter, hardinfo2 or hardinfo on PATH (the launcher must fail).
set -eu
kelvaro=$(readlink -f "$1")
width=${2:-200000}
made=
if [ ! -d /Programmi ]; then
    mkdir /Programmi
    made=yes
fi
trap '[ -n "$made" ] && rmdir /Programmi' EXIT

unshare -m bash -s "$kelvaro" "$width" <<'INNER'
set -eu
kelvaro=$1
width=$2
mount --make-rprivate /
mount -t tmpfs -o size=4g tmpfs /Programmi
python3 -c "
import os
for i in range($width): os.mkdir('/Programmi/d%06d' % i)
"
echo "tree: $(ls /Programmi | wc -l) directories below /Programmi"
display=90
while [ -e /tmp/.X$display-lock ]; do display=$((display + 1)); done
Xvfb :$display -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=:$display
sleep 1
"$kelvaro" >/dev/null 2>&1 &
program=$!
trap 'kill $program $xvfb 2>/dev/null || true' EXIT
main=$(timeout 20 xdotool search --sync --onlyvisible --name '^FATTORI PRIMI DI UN NUMERO$' | head -1)
xdotool windowfocus --sync "$main"
xdotool type --delay 30 360
xdotool key Return
sleep 0.3
xdotool key alt+m
sleep 0.3
line=$(xclip -o -selection clipboard)
echo "clipboard: $line"
xdotool key alt+z
maker=$(timeout 20 xdotool search --sync --onlyvisible --name '^Informazioni sul produttore del SoftWare$' | head -1)
xdotool windowfocus --sync "$maker"

timed_requests() {
    python3 - "$line" "$1" "$program" <<'PY'
import os, subprocess, sys, time
expected, seconds, pid = sys.argv[1], float(sys.argv[2]), sys.argv[3]
tick = os.sysconf("SC_CLK_TCK")

def cpu():
    # The program's processor time so far, user and system, in ms.
    with open("/proc/%s/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) * 1000.0 / tick

began = time.perf_counter()
deadline = time.time() + seconds
times, right, ended, slowest = [], 0, False, (0, 0, 0)
while time.time() < deadline and not ended:
    start, used = time.perf_counter(), cpu()
    out = subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True,
                         timeout=30).stdout.decode()
    times.append((time.perf_counter() - start) * 1000)
    slowest = max(slowest, (times[-1], start - began, cpu() - used))
    right += out == expected
    # The message that nothing was found ends the search.
    if len(times) % 10 == 0:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Kelvaro$"],
                               capture_output=True).stdout.strip()
        ended = bool(found)
times.sort()
print("%d requests in %.1f s (%d answered right)%s: median %.1f ms, 99th percentile %.1f ms, "
      "longest %.1f ms (asked at %.2f s; the program used %.0f ms of processor time meanwhile)"
      % (len(times), time.perf_counter() - began, right,
         ", until the search ended" if ended else "", times[len(times) // 2],
         times[int(len(times) * 0.99)], times[-1], slowest[1], slowest[2]))
PY
}
echo -n "idle:      "
timed_requests 2
xdotool key alt+s
echo -n "searching: "
timed_requests 300
INNER
