#!/bin/bash
# kelvaro on the command line, with no display: one row per case, the
# arguments, what standard input holds, the exit status, standard output
# exactly and a piece standard error must hold ("" for nothing at all).
#   command_line.sh KELVARO
set -u
kelvaro=$1
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# check NAME STATUS STDOUT STDERR_PIECE STDIN -- ARGS...
check() {
    local name=$1 want_status=$2 want_out=$3 want_err=$4 input=$5
    shift 6
    printf '%b' "$input" | timeout 10 "$kelvaro" "$@" >"$work/out" 2>"$work/err"
    local status=$?
    local got_out
    got_out=$(cat "$work/out"; echo x)
    got_out=${got_out%x}
    local ok=1
    [ "$status" -eq "$want_status" ] || { echo "$name: exit status $status, expected $want_status"; ok=0; }
    local expected
    expected=$(printf '%b' "$want_out"; echo x)
    expected=${expected%x}
    [ "$got_out" = "$expected" ] || { echo "$name: stdout was:"; cat "$work/out"; ok=0; }
    if [ -z "$want_err" ]; then
        [ ! -s "$work/err" ] || { echo "$name: unexpected stderr:"; cat "$work/err"; ok=0; }
    else
        grep -qF -- "$want_err" "$work/err" || { echo "$name: stderr lacks «$want_err»:"; cat "$work/err"; ok=0; }
    fi
    [ "$ok" -eq 1 ] && echo "ok: $name" || failures=$((failures + 1))
}

check "version" 0 'Kelvaro 9.1.23\n' "" "" -- --version
check "version, short" 0 'Kelvaro 9.1.23\n' "" "" -- -v
check "two numbers" 0 '360: 2^3*3^2*5\n9999999999999999: 3^2*11*17*73*101*137*5882353\n' "" "" -- 360 9999999999999999
check "0 and 1 have empty lists" 0 '0:\n1:\n' "" "" -- 0 1
check "canonical echo" 0 '360: 2^3*3^2*5\n360: 2^3*3^2*5\n' "" "" -- 0360 +360
check "largest 64-bit value" 0 '18446744073709551615: 3*5*17*257*641*65537*6700417\n' "" "" -- 18446744073709551615
check "refused token, the rest still done" 1 '5: 5\n7: 7\n' "kelvaro: «12a4» non è un numero intero valido" "" -- 5 12a4 7
check "past 2^64" 1 '' "18446744073709551616" "" -- 18446744073709551616
check "negative number refused as a number" 1 '6: 2*3\n' "«-5»" "" -- -5 6
check "unknown option" 1 '' "kelvaro: opzione sconosciuta «--frobnicate»" "" -- --frobnicate 360
check "numbers from standard input" 0 '10: 2*5\n20: 2^2*5\n30: 2*3*5\n' "" '10 20\n\t+30\r\n' -- -
check "standard input with a bad token" 1 '4: 2^2\n9: 3^2\n' "«x9»" '4 x9 9\n' -- -
check "arguments around standard input" 0 '2: 2\n3: 3\n4: 2^2\n' "" '3\n' -- 2 - 4
check "after --, a dash is a number" 1 '8: 2^3\n' "«-1»" "" -- -- -1 8
check "no display, no arguments" 1 '' "kelvaro --help" "" --
# The help: exit 0, nothing on standard error, the usage and both options.
for arg in --help -h; do
    timeout 10 "$kelvaro" "$arg" >"$work/out" 2>"$work/err"
    if [ $? -ne 0 ] || [ -s "$work/err" ] || ! grep -q '^Uso: kelvaro' "$work/out" ||
        ! grep -q -- '--version' "$work/out" || ! grep -q '^     kelvaro -$' "$work/out"; then
        echo "help ($arg) is wrong:"; cat "$work/out" "$work/err"; failures=$((failures + 1))
    else
        echo "ok: help ($arg)"
    fi
done

# Without a display Qt must never be reached: no abort, no core dump.
timeout 10 "$kelvaro" >/dev/null 2>&1
[ $? -eq 1 ] || { echo "no display: did not exit with status 1"; failures=$((failures + 1)); }

# A display that is named but does not answer: the program's message, not Qt's abort.
for n in 93 94 95 96 97 98 99; do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || break
done
DISPLAY=:$n timeout 20 "$kelvaro" >"$work/out" 2>"$work/err"
status=$?
if [ "$status" -ne 1 ] || ! grep -qF "kelvaro --help" "$work/err" || grep -q "Reinstalling" "$work/err"; then
    echo "silent display :$n: exit status $status"; cat "$work/err"; failures=$((failures + 1))
else
    echo "ok: display :$n that does not answer"
fi

[ "$failures" -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
echo "all cases passed"
