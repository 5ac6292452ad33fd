#!/bin/bash
# The generated bash completion, sourced into this shell:
#   bash_completion.sh COMPLETION KELVARO
# it registers itself for kelvaro, completes every option the help lists and
# each form of --format (whole or split at '=', as bash hands words over),
# and offers nothing where a number or a time is wanted.
set -u
completion=$1 kelvaro=$2
failures=0
pass() { echo "ok: $1"; }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# shellcheck source=/dev/null
source "$completion" || { echo "FAIL: cannot source $completion"; exit 1; }
[ "$(complete -p kelvaro)" = "complete -F _kelvaro kelvaro" ] && pass "complete -p kelvaro" \
    || fail "complete -p kelvaro: $(complete -p kelvaro 2>&1)"

# complete WORD...: what _kelvaro offers for the last word, sorted, one line.
complete_words() {
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _kelvaro kelvaro "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}
check() {  # NAME EXPECTED WORD...
    local name=$1 want=$2
    shift 2
    local got
    got=$(complete_words "$@")
    [ "$got" = "$want" ] && pass "$name" || fail "$name: '$got', expected '$want'"
}

check "--co" "--count-divisors" kelvaro --co
check "--t" "--timeout= --totient" kelvaro --t
check "--is" "--is-prime" kelvaro 360 --is
check "--format=e, one word" "--format=expanded --format=exponents" kelvaro --format=e
check "--format=e, split at =" "expanded exponents" kelvaro --format = e
check "--format=, split at =" "expanded exponents json kelvaro" kelvaro --format =
check "--format j, two words" "json" kelvaro --format j
check "--timeout= wants seconds" "" kelvaro --timeout =
check "--parallel= wants a number" "" kelvaro --parallel =
check "--pa" "--parallel=" kelvaro --pa
check "a number" "" kelvaro 36

# Every option of the help, and nothing else, for "--".
want=$("$kelvaro" --help | grep -oE -- '^ +(-[a-z], )?--[a-z-]+=?' | sed 's/.*--/--/' | sort | tr '\n' ' ' | sed 's/ $//')
offered=$(complete_words kelvaro -- | tr ' ' '\n' | grep -- '^--' | sort | tr '\n' ' ' | sed 's/ $//')
[ -n "$want" ] && [ "$offered" = "$want" ] && pass "every option of --help, and only those" \
    || fail "options offered: '$offered', the help lists: '$want'"

[ "$failures" -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
echo "all cases passed"
