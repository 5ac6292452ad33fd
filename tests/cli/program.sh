#!/bin/bash
# The kelvaro program as a shell user meets it, with no display:
#   program.sh KELVARO GNU_FACTOR [window|nowindow]
# a table of arguments and inputs, then what needs the real process: write
# errors on closed and full outputs, a closed pipe, the forms against GNU
# factor, the texts in English and Italian, no Qt on the command-line path,
# and the window's start without a usable screen (in a build without the
# window: that --window says it cannot start it).
set -u
kelvaro=$1 gnu_factor=$2 window=${3:-window}
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM LANGUAGE LC_MESSAGES
export LC_ALL=C
failures=0
work=$(mktemp -d)
listener=
trap '[ -n "$listener" ] && kill $listener 2>/dev/null; rm -rf "$work"' EXIT

pass() { echo "ok: $1"; }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# check NAME STATUS STDOUT STDERR STDIN -- ARGS...: standard output and
# standard error exactly ('\n' and the like understood).
check() {
    local name=$1 want_status=$2 want_out=$3 want_err=$4 input=$5
    shift 6
    printf '%b' "$input" | timeout 10 "$kelvaro" "$@" >"$work/out" 2>"$work/err"
    local status=$? ok=1
    [ "$status" -eq "$want_status" ] || { echo "$name: exit status $status, expected $want_status"; ok=0; }
    printf '%b' "$want_out" | cmp -s - "$work/out" || { echo "$name: stdout was:"; cat "$work/out"; ok=0; }
    printf '%b' "$want_err" | cmp -s - "$work/err" || { echo "$name: stderr was:"; cat "$work/err"; ok=0; }
    [ "$ok" -eq 1 ] && pass "$name" || fail "$name"
}

try='Try '\''kelvaro --help'\'' for more information.\n'
check "two numbers" 0 '360: 2^3*3^2*5\n9999999999999999: 3^2*11*17*73*101*137*5882353\n' "" "" -- \
    360 9999999999999999
check "0 and 1 have empty lists" 0 '0:\n1:\n' "" "" -- 0 1
check "-h" 0 '360: 2^3 3^2 5\n' "" "" -- -h 360
check "--expo" 0 '360: 2^3 3^2 5\n' "" "" -- --expo 360
check "expanded" 0 '360: 2 2 2 3 3 5\n' "" "" -- --format=expanded 360
check "last form wins" 0 '360: 2^3*3^2*5\n' "" "" -- --format=expanded -h --format=kelvaro 360
check "seq 3 | kelvaro" 0 '1:\n2: 2\n3: 3\n' "" '1\n2\n3\n' --
check "seq 3 | kelvaro --" 0 '1:\n2: 2\n3: 3\n' "" '1\n2\n3\n' -- --
check "options alone read standard input" 0 '12: 2^2 3\n' "" '12\n' -- -h
check "- among numbers" 0 '2: 2\n3: 3\n4: 2^2\n' "" '3\n' -- 2 - 4
check "a word does not switch to standard input" 1 '' "kelvaro: 'x' is not a valid whole number\n" \
    '5\n' -- x
check "refused token, the rest still done" 1 '5: 5\n7: 7\n' \
    "kelvaro: '12a4' is not a valid whole number\n" "" -- 5 12a4 7
check "past 2^64" 0 '18446744073709551616: 2^64\n' '' "" -- 18446744073709551616
check "unknown option" 1 '' "kelvaro: unrecognized option '--frobnicate'\n$try" "" -- --frobnicate 360
check "withdrawn -v" 1 '' "kelvaro: invalid option -- 'v'\n$try" "" -- -v
check "unknown form" 1 '' "kelvaro: invalid argument 'x' for '--format'\nValid arguments are:\n  - 'kelvaro'\n  - 'exponents'\n  - 'expanded'\n  - 'json'\n$try" "" -- --format=x

# Two long arguments are named by their first 64 bytes, as from a stream.
long=$(head -c 100000 /dev/zero | tr '\0' x)
"$kelvaro" "$long" "$long" 2>"$work/err" >/dev/null
printf "kelvaro: '%s...' is not a valid whole number\n" "${long:0:64}" "${long:0:64}" >"$work/want"
cmp -s "$work/want" "$work/err" && pass "long arguments cut" || { fail "long arguments: $(wc -c <"$work/err") bytes"; }

# Nothing but ASCII from a refusal in the C locale, whatever the token holds.
# (Bytes spelt out: bash in the C locale cannot write \u escapes as UTF-8.)
"$kelvaro" $'x\xe2\x80\xaey' $'caf\xc3\xa9' $'\xff' $'a\xe2\x80\xa8b' $'\xc2\x85' 2>"$work/err" >/dev/null
[ "$(wc -l <"$work/err")" -eq 5 ] || fail "five refusals expected: $(cat -v "$work/err")"
if LC_ALL=C grep -q '[^ -~]' "$work/err"; then fail "non-ASCII bytes under LC_ALL=C: $(cat -v "$work/err")"
else pass "refusals are ASCII under LC_ALL=C"; fi

# --- --is-prime: the exit status answers -----------------------------------
p64=18446744073709551629  # the first prime past 2^64: proven prime
# The first prime past 10^1000: past 1000 digits no proof is made.
p1001="1$(printf '0%.0s' $(seq 997))453"
unproven="kelvaro: ${p1001:0:64}... is a probable prime, not proven\n"
check "--is-prime, all prime" 0 '2: prime\n3: prime\n97: prime\n' "" "" -- --is-prime 2 3 97
check "--is-prime, 0 and 1 not prime" 1 '0: not prime\n1: not prime\n' "" "" -- --is-prime 0 1
check "--is-prime, one not prime" 1 '97: prime\n91: not prime\n' "" "" -- --is-prime 97 91
check "--is-prime, proven past 2^64" 0 "$p64: prime\n" "" "" -- --is-prime $p64
check "--is-prime, probable prime" 3 "$p1001: probable prime\n" "$unproven" "" -- --is-prime $p1001
check "--is-prime, probable prime before not prime" 3 "91: not prime\n$p1001: probable prime\n" \
    "$unproven" "" -- --is-prime 91 $p1001
check "--is-prime, a refused word first of all" 2 "$p1001: probable prime\n91: not prime\n" \
    "${unproven}kelvaro: 'x' is not a valid whole number\n" "" -- --is-prime $p1001 x 91
check "--is-prime from standard input" 1 '4: not prime\n5: prime\n' "" '4 5\n' -- --is-prime
check "--is-prime, unknown option before it" 2 '' "kelvaro: unrecognized option '--frobnicate'\n$try" "" \
    -- --frobnicate --is-prime 5
check "--is-prime, abbreviated, unknown option after it" 2 '' \
    "kelvaro: unrecognized option '--frobnicate'\n$try" "" -- --is-p --frobnicate 5
check "--is-prime with --totient" 2 '' \
    "kelvaro: options '--is-prime' and '--totient' cannot be given together\n$try" "" -- --is-prime --totient 5
timeout 10 "$kelvaro" --is-prime 97 >/dev/full 2>"$work/err"
status=$?
[ "$status" -eq 2 ] && grep -q '^kelvaro: write error' "$work/err" && pass "--is-prime, write error: 2" \
    || fail "--is-prime >/dev/full: status $status: $(cat "$work/err")"

# --- --timeout: what was found, the rest in parentheses -----------------------
semiprime=1500000000000000000000000000000004660000000000000000000000000000003103
check "--timeout on 360 changes nothing" 0 '360: 2^3*3^2*5\n' "" "" -- --timeout=1 360
check "--timeout, a fraction" 0 '360: 2 2 2 3 3 5\n' "" "" -- --timeout=0.25 --format=expanded 360
check "--timeout=0 refused" 1 '' \
    "kelvaro: invalid time limit '0' for '--timeout': give a number of seconds greater than 0, such as 1 or 2.5\n$try" \
    "" -- --timeout=0 360
check "--timeout=1,5 refused in every locale" 1 '' \
    "kelvaro: invalid time limit '1,5' for '--timeout': give a number of seconds greater than 0, such as 1 or 2.5\n$try" \
    "" -- --timeout=1,5 360
eight=$(python3 -c "print(8 * $semiprime)")  # 2^3 and the two 35-digit primes
start=$(date +%s%N)
timeout 5 "$kelvaro" --timeout=1 360 "$eight" 12 >"$work/out" 2>"$work/err"
status=$?
took=$((($(date +%s%N) - start) / 1000000))
printf '360: 2^3*3^2*5\n%s: 2^3*(%s)\n12: 2^2*3\n' "$eight" "$semiprime" >"$work/want"
if [ "$status" -eq 1 ] && cmp -s "$work/want" "$work/out" && [ "$(wc -l <"$work/err")" -eq 1 ] \
    && grep -q "^kelvaro: ${eight:0:64}\.\.\.: the time was up" "$work/err"; then
    pass "--timeout=1 on a 70-digit semiprime: the marked partial line, status 1 ($took ms)"
else
    fail "--timeout=1 on a 70-digit semiprime: status $status after $took ms: $(cat "$work/out" "$work/err")"
fi
unfinished="kelvaro: ${eight:0:64}...: the time was up before it was factorised: the parts in parentheses are not\n"
check "--timeout, the expanded partial line" 1 "$eight: 2 2 2 ($semiprime)\n" "$unfinished" "" \
    -- --timeout=0.5 --format=expanded "$eight"
check "--timeout, the exponents' partial line" 1 "$eight: 2^3 ($semiprime)\n" "$unfinished" "" \
    -- --timeout=0.5 -h "$eight"
check "--timeout, a partial JSON line" 1 \
    "{\"number\":\"$eight\",\"factors\":[{\"prime\":\"2\",\"exponent\":3,\"proven\":true}],\"unfactored\":[\"$semiprime\"]}\n" \
    "$unfinished" "" -- --timeout=0.5 --format=json "$eight"
timeout 5 "$kelvaro" --timeout=1 --totient "$semiprime" >"$work/out" 2>"$work/err"
status=$?
[ "$status" -eq 1 ] && [ ! -s "$work/out" ] && grep -q 'no value is written' "$work/err" \
    && pass "--timeout with --totient: the message alone" \
    || fail "--timeout with --totient: status $status: $(cat "$work/out" "$work/err")"

# --- every write checked -----------------------------------------------------
write_error() {  # NAME COMMAND...: status 1 and the message, nothing else
    local name=$1
    shift
    timeout 10 bash -c "$*" 2>"$work/err"
    local status=$?
    if [ "$status" -eq 1 ] && grep -qx "kelvaro: write error: .*" "$work/err" && [ "$(wc -l <"$work/err")" -eq 1 ]; then
        pass "$name"
    else
        fail "$name: status $status, stderr: $(cat "$work/err")"
    fi
}
# The same with one thread and with several (--parallel's writing thread).
for jobs in -j1 -j3; do
    for redirect in '>/dev/full' '>&-'; do
        write_error "arguments $jobs $redirect" "\"$kelvaro\" $jobs 12 $redirect"
        write_error "standard input $jobs $redirect" "seq 1 100000 | \"$kelvaro\" $jobs - $redirect"
        write_error "--help $jobs $redirect" "\"$kelvaro\" $jobs --help $redirect"
        write_error "--version $jobs $redirect" "\"$kelvaro\" $jobs --version $redirect"
    done
    write_error "closed pipe with SIGPIPE ignored, $jobs" \
        "trap '' PIPE; seq 1 1000000 2>/dev/null | \"$kelvaro\" $jobs | head -1 >/dev/null; exit \${PIPESTATUS[1]}"
    # Input that stays open after the pipe is closed: the program still ends.
    write_error "closed pipe with SIGPIPE ignored, input kept open, $jobs" \
        "trap '' PIPE; (seq 1 100000; while sleep 0.1; do echo 5 || exit; done) 2>/dev/null | \"$kelvaro\" $jobs | head -1 >/dev/null; exit \${PIPESTATUS[1]}"

    # With SIGPIPE at its default a closed pipe ends the program at once, silently.
    start=$(date +%s%N)
    first=$(timeout 20 bash -c "seq 10000000 | \"$kelvaro\" $jobs | head -1" 2>"$work/err")
    took=$((($(date +%s%N) - start) / 1000000))
    if [ "$first" = "1:" ] && [ ! -s "$work/err" ] && [ "$took" -lt 5000 ]; then pass "| head -1, $jobs ($took ms)"
    else fail "| head -1, $jobs: '$first' in $took ms, stderr: $(cat "$work/err")"; fi
done

# --- GNU factor's own line ---------------------------------------------------
seq 2 100000 | "$kelvaro" --format=expanded >"$work/ours"
seq 2 100000 | "$gnu_factor" >"$work/theirs"
cmp -s "$work/ours" "$work/theirs" && pass "--format=expanded is factor's output, byte for byte" \
    || fail "--format=expanded differs from factor"

# --- texts --------------------------------------------------------------------
LC_ALL=C "$kelvaro" --help >"$work/help.c"
head -1 "$work/help.c" | grep -qx 'Usage: kelvaro \[OPTION\]... \[NUMBER\]...' && ! LC_ALL=C grep -q '[^ -~]' "$work/help.c" \
    && pass "--help in English, ASCII, under LC_ALL=C" || fail "--help under C: $(head -2 "$work/help.c")"
# An Italian locale of our own (LOCPATH), so the test needs no system locale.
mkdir -p "$work/locales"
localedef -i it_IT -f UTF-8 "$work/locales/it_IT.UTF-8" >/dev/null 2>&1
if [ -d "$work/locales/it_IT.UTF-8" ]; then
    LOCPATH=$work/locales LC_ALL=it_IT.UTF-8 "$kelvaro" --help >"$work/help.it"
    head -1 "$work/help.it" | grep -qx 'Uso: kelvaro \[OPZIONE\]... \[NUMERO\]...' \
        && pass "--help in Italian under it_IT.UTF-8" || fail "--help under it_IT.UTF-8: $(head -2 "$work/help.it")"
    LOCPATH=$work/locales LC_ALL=it_IT.UTF-8 "$kelvaro" $'12\xe2\x80\xae4' 2>"$work/err"
    [ "$(cat "$work/err")" = 'kelvaro: «12\u202e4» non è un numero intero valido' ] \
        && pass "Italian refusal, the override escaped" || fail "Italian refusal: $(cat "$work/err")"
else
    fail "localedef could not make it_IT.UTF-8"
fi

# --- no Qt on the command-line path ------------------------------------------
LD_DEBUG=libs "$kelvaro" 360 >/dev/null 2>"$work/libs"
if grep -q 'libQt6' "$work/libs"; then fail "kelvaro 360 loads Qt: $(grep -o 'libQt6[^ ]*' "$work/libs" | sort -u)"
elif ! grep -q 'libc.so' "$work/libs"; then fail "LD_DEBUG showed no library at all"
else pass "kelvaro 360 loads no Qt library"; fi

# --- a bare kelvaro at a terminal with no display reads it, as factor does ---
(sleep 0.5; printf '360\n'; sleep 0.5; printf '\004') | timeout 10 script -qec "\"$kelvaro\"" /dev/null >"$work/tty" 2>&1
status=$?
if [ "$status" -eq 0 ] && tr -d '\r' <"$work/tty" | grep -qx '360: 2^3\*3^2\*5' && ! grep -q 'window' "$work/tty"; then
    pass "bare kelvaro at a terminal with no display reads 360 typed there"
else
    fail "bare kelvaro at a terminal with no display: status $status: $(cat -v "$work/tty")"
fi

# --- a build without the window ----------------------------------------------
if [ "$window" = nowindow ]; then
    QT_QPA_PLATFORM=offscreen timeout 10 "$kelvaro" --window >/dev/null 2>"$work/err"
    status=$?
    if [ "$status" -eq 1 ] && grep -q "^kelvaro: cannot start the window, .*kelvaro-window: " "$work/err"; then
        pass "--window without the window program: cannot start it, status 1"
    else
        fail "--window without the window program: status $status: $(cat "$work/err")"
    fi
    [ "$failures" -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
    echo "all cases passed (the window's start left out: built without the window)"
    exit 0
fi

# --- the window without a usable screen --------------------------------------
no_display() {  # NAME ENV...: the message and status 1 within 5 s
    local name=$1
    shift
    local start took status
    start=$(date +%s%N)
    env "$@" timeout 20 "$kelvaro" --window >/dev/null 2>"$work/err"
    status=$?
    took=$((($(date +%s%N) - start) / 1000000))
    if [ "$status" -eq 1 ] && [ "$took" -lt 5000 ] && grep -qx 'kelvaro: no display is available: the window cannot open.' "$work/err" \
        && [ "$(wc -l <"$work/err")" -eq 2 ]; then
        pass "$name ($took ms)"
    else
        fail "$name: status $status after $took ms: $(cat "$work/err")"
    fi
}
no_display "no display"
# The window program's own message, through the same catalogue.
if [ -d "$work/locales/it_IT.UTF-8" ]; then
    LOCPATH=$work/locales LC_ALL=it_IT.UTF-8 timeout 20 "$kelvaro" --window >/dev/null 2>"$work/err"
    head -1 "$work/err" | grep -qx 'kelvaro: nessuno schermo disponibile, la finestra non si può aprire.' \
        && pass "no display, in Italian" || fail "no display under it_IT.UTF-8: $(cat "$work/err")"
fi
no_display "linuxfb with no frame buffer" QT_QPA_PLATFORM=linuxfb QT_QPA_FB_DEVICE=/nonexistent/fb0
mkdir -p /tmp/.X11-unix
for n in 93 94 95 96 97 98 99; do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || break
done
python3 -c 'import socket, sys, time
s = socket.socket(socket.AF_UNIX); s.bind(sys.argv[1]); s.listen()
print("listening", flush=True)
time.sleep(60)' "/tmp/.X11-unix/X$n" >"$work/listener" &
listener=$!
for _ in $(seq 50); do [ -s "$work/listener" ] && break; sleep 0.1; done
no_display "display :$n that never answers" DISPLAY=:$n
kill $listener 2>/dev/null
wait $listener 2>/dev/null
listener=
rm -f "/tmp/.X11-unix/X$n"

# The window program takes the command's place: the same process, now running
# kelvaro-window (offscreen, so it needs no display).
QT_QPA_PLATFORM=offscreen "$kelvaro" --window >/dev/null 2>&1 &
pid=$!
for _ in $(seq 50); do
    case $(readlink "/proc/$pid/exe" 2>/dev/null) in *kelvaro-window) break ;; esac
    sleep 0.1
done
running=$(readlink "/proc/$pid/exe" 2>/dev/null)
kill $pid 2>/dev/null
wait $pid 2>/dev/null
case $running in
*/kelvaro-window) pass "--window runs kelvaro-window in the same process" ;;
*) fail "--window: process $pid runs '$running'" ;;
esac

# A bare kelvaro at a terminal of a session with a display wants the window
# (here a display that is not there: the window program says so).
DISPLAY=:$n script -qec "\"$kelvaro\"" /dev/null </dev/null >"$work/tty" 2>&1
grep -q 'no display is available' "$work/tty" && pass "bare kelvaro at a terminal with a display opens the window" \
    || fail "bare kelvaro at a terminal with a display: $(cat "$work/tty")"

[ "$failures" -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
echo "all cases passed"
