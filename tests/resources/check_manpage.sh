#!/bin/sh
# The manual page as lintian and man read it:
#   check_manpage.sh PAGE VERSION
# man --warnings must print nothing (as lintian runs it), and the rendered
# page must show this build's version and the command line's examples as
# a user would type and see them.
set -u
page=$1 version=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
    man --warnings -E UTF-8 -l -Tutf8 -Z "$page" >/dev/null 2>"$err" || fail "man failed"
if [ -s "$err" ]; then
    cat "$err" >&2
    fail "man --warnings printed warnings"
fi

LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$page" 2>/dev/null | col -b >"$out"
[ -s "$out" ] || fail "empty page"
for heading in NOME SINTASSI DESCRIZIONE OPZIONI "LA FINESTRA" "STATO DI USCITA" "IN ENGLISH" LICENZA; do
    grep -q "^$heading\$" "$out" || fail "no section $heading"
done
for text in "Kelvaro $version" "360: 2^3*3^2*5" "kelvaro --help" "kelvaro --version" "kelvaro -" \
            "18446744073709551615: 3*5*17*257*641*65537*6700417" \
            ESEGUI MEMORIZZA USCITA Fine "Su Kelvaro" "Su ZORMEL" Backspace Ctrl+C Ctrl+V Ctrl+X \
            kinfocenter "Licenza MIT"; do
    grep -qF -- "$text" "$out" || fail "the page does not show: $text"
done
echo "ok: $page"
