#!/usr/bin/env bash
# Kelvaro's command line against GNU factor and PARI/GP on the classes past
# 2^64 (bench/gen_big_numbers.py): checks that Kelvaro's lines equal GNU
# factor's number by number where GNU factor finishes in reasonable time, then
# times the programs, alternating their order run by run.  Reports the median
# wall time with the fastest and slowest run, and Kelvaro's ratio to each.
#   bench/big_compare.sh KELVARO [REPEATS] [CLASS ...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
kelvaro=${1:?usage: big_compare.sh KELVARO [REPEATS] [CLASS ...]}
repeats=${2:-5}
shift $(($# < 2 ? $# : 2))
classes=("$@")
((${#classes[@]})) || classes=(hard128 from2_64 near2_96 semi64 semi19d semi38d three_factor)
((BASH_VERSINFO[0] >= 5)) || { echo "needs bash 5 (EPOCHREALTIME)" >&2; exit 2; }
command -v gp > /dev/null || { echo "needs PARI/GP (Debian package pari-gp)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/gen_big_numbers.py" "$work"

# GNU factor is run only where it ends within minutes.
peers_of() {
    case $1 in
        from2_64 | near2_96) echo "factor gp" ;;
        *) echo "gp" ;;
    esac
}

run() {  # run PROGRAM FILE
    case $1 in
        kelvaro) "$kelvaro" --format=expanded < "$2" ;;
        factor) factor < "$2" ;;
        gp) printf 'v=readvec("%s");for(i=1,#v,factor(v[i]));\n' "$2" | gp -q -f ;;
    esac
}

time_one() {
    local t0 t1
    t0=${EPOCHREALTIME/[.,]/}
    run "$@" > /dev/null
    t1=${EPOCHREALTIME/[.,]/}
    echo $((t1 - t0))
}

status=0
printf '%-13s %7s  %-28s %-28s %-28s\n' class numbers kelvaro 'GNU factor' 'PARI/GP'
for class in "${classes[@]}"; do
    file=$work/$class.txt
    peers=($(peers_of "$class"))
    programs=(kelvaro "${peers[@]}")
    if [[ " ${peers[*]} " == *" factor "* ]]; then
        run kelvaro "$file" | sort > "$work/$class.ours"
        run factor "$file" | sort > "$work/$class.theirs"
        if ! cmp -s "$work/$class.ours" "$work/$class.theirs"; then
            echo "MISMATCH on $class" >&2
            diff "$work/$class.ours" "$work/$class.theirs" | head >&2
            status=1
        fi
    fi
    declare -A times=()
    for ((i = 0; i < repeats; i++)); do
        order=("${programs[@]}")
        ((i % 2)) && order=($(printf '%s\n' "${programs[@]}" | tac))
        for p in "${order[@]}"; do
            times[$p]+="$(time_one "$p" "$file") "
        done
    done
    summary=$(for p in kelvaro factor gp; do echo "$p ${times[$p]:-}"; done | python3 -c '
import statistics, sys
med = {}
cells = []
for line in sys.stdin:
    name, *values = line.split()
    if not values:
        cells.append("-")
        continue
    ms = [int(v) / 1000 for v in values]
    med[name] = statistics.median(ms)
    cells.append(f"{med[name]:.1f} [{min(ms):.1f} .. {max(ms):.1f}]")
for i, peer in ((1, "factor"), (2, "gp")):
    if peer in med:
        cells[i] += " r=%.3f" % (med["kelvaro"] / med[peer])
print("|".join(cells))
')
    IFS='|' read -r a b c <<< "$summary"
    printf '%-13s %7d  %-28s %-28s %-28s\n' "$class" "$(wc -l < "$file")" "$a" "$b" "$c"
    unset times
done
echo "wall time in ms over $repeats alternating runs: median [min .. max]; r = Kelvaro / peer"
exit $status
