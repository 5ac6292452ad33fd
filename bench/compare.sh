#!/usr/bin/env bash
# factor_batch against GNU factor on the same generated inputs: checks that the
# outputs agree, then times both, alternating the two programs run by run (and
# which goes first) so that a change in the machine's load falls on both alike.  Reports the median
# wall time of each with the fastest and slowest run, and the ratio of the
# medians.
#   bench/compare.sh [BUILD_DIR] [REPEATS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
repeats=${2:-11}
batch=$build/bench/factor_batch
[[ -x $batch ]] || { echo "missing $batch (cmake --build $build --target factor_batch)" >&2; exit 2; }
((BASH_VERSINFO[0] >= 5)) || { echo "needs bash 5 (EPOCHREALTIME)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/gen_numbers.py" "$work"

# Wall time of one run of a command, in microseconds.
time_one() {
    local t0 t1
    t0=${EPOCHREALTIME/[.,]/}
    "$@" > /dev/null
    t1=${EPOCHREALTIME/[.,]/}
    echo $((t1 - t0))
}

# One line per run: "ours theirs", in microseconds, after a warm-up of each;
# which of the two goes first changes every run.
time_runs() {
    local file=$1 i ours theirs
    "$batch" < "$file" > /dev/null
    factor < "$file" > /dev/null
    for ((i = 0; i < repeats; i++)); do
        if ((i % 2 == 0)); then
            ours=$(time_one "$batch" < "$file")
            theirs=$(time_one factor < "$file")
        else
            theirs=$(time_one factor < "$file")
            ours=$(time_one "$batch" < "$file")
        fi
        echo "$ours $theirs"
    done
}

# Median, minimum and maximum of each column, in milliseconds, and the ratio
# of the medians.
summarise() {
    python3 -c '
import statistics, sys
rows = [tuple(map(int, line.split())) for line in sys.stdin if line.strip()]
ours = [r[0] / 1000 for r in rows]
theirs = [r[1] / 1000 for r in rows]
mo, mt = statistics.median(ours), statistics.median(theirs)
print(f"{mo:.2f} {min(ours):.2f} {max(ours):.2f} {mt:.2f} {min(theirs):.2f} {max(theirs):.2f} {mo / mt:.3f}")
'
}

status=0
rows=()
for set in semiprimes primes16 random semiprimes64; do
    file=$work/$set.txt
    "$batch" < "$file" > "$work/$set.ours"
    factor < "$file" | awk -f "$here/to_lines.awk" > "$work/$set.factor"
    if ! diff -q "$work/$set.ours" "$work/$set.factor" > /dev/null; then
        echo "MISMATCH on $set:" >&2
        diff "$work/$set.ours" "$work/$set.factor" | head -20 >&2
        status=1
    fi
    read -r om omin omax tm tmin tmax ratio < <(time_runs "$file" | summarise)
    rows+=("$(printf '%-12s %7d %9s %19s %9s %19s %7s' "$set" "$(wc -l < "$file")" \
        "$om" "[$omin .. $omax]" "$tm" "[$tmin .. $tmax]" "$ratio")")
done

echo "wall time over $repeats alternating runs, milliseconds: median [min .. max] (outputs $( ((status)) && echo DIFFER || echo agree))"
printf '%-12s %7s %29s %29s %7s\n' set numbers 'factor_batch' 'GNU factor' ratio
printf '%s\n' "${rows[@]}"
exit $status
