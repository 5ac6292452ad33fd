#!/usr/bin/env bash
# factor_batch against GNU factor on the same generated inputs: checks that the
# outputs agree, then times both side by side.
#   bench/compare.sh [BUILD_DIR] [REPEATS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
repeats=${2:-10}
batch=$build/bench/factor_batch
[[ -x $batch ]] || { echo "missing $batch (cmake --build $build --target factor_batch)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/gen_numbers.py" "$work"

now_ns() { date +%s%N; }

# Mean wall time of one run of each program, in milliseconds, after a warm-up
# run.  The two alternate run by run so that a change in the machine's load
# falls on both alike.
time_pair() {
    local file=$1 i t0 t1 t2 ours=0 theirs=0
    "$batch" < "$file" > /dev/null
    factor < "$file" > /dev/null
    for ((i = 0; i < repeats; i++)); do
        t0=$(now_ns)
        "$batch" < "$file" > /dev/null
        t1=$(now_ns)
        factor < "$file" > /dev/null
        t2=$(now_ns)
        ours=$((ours + t1 - t0))
        theirs=$((theirs + t2 - t1))
    done
    awk -v a=$ours -v b=$theirs -v n="$repeats" 'BEGIN { printf "%.2f %.2f %.2f\n", a / n / 1e6, b / n / 1e6, a / b }'
}

status=0
rows=()
for set in semiprimes primes16 random; do
    file=$work/$set.txt
    "$batch" < "$file" > "$work/$set.ours"
    factor < "$file" | awk -f "$here/to_lines.awk" > "$work/$set.factor"
    if ! diff -q "$work/$set.ours" "$work/$set.factor" > /dev/null; then
        echo "MISMATCH on $set:" >&2
        diff "$work/$set.ours" "$work/$set.factor" | head -20 >&2
        status=1
    fi
    read -r ours theirs ratio < <(time_pair "$file")
    rows+=("$(printf '%-11s %7d %14s %14s %8s' "$set" "$(wc -l < "$file")" "$ours" "$theirs" "$ratio")")
done

if command -v hyperfine > /dev/null; then
    for set in semiprimes primes16 random; do
        hyperfine --warmup 2 --runs "$repeats" -n factor_batch "$batch < $work/$set.txt" \
            -n factor "factor < $work/$set.txt"
    done
fi

echo "mean of $repeats runs, milliseconds (outputs $( ((status)) && echo DIFFER || echo agree))"
printf '%-11s %7s %14s %14s %8s\n' set numbers factor_batch factor ratio
printf '%s\n' "${rows[@]}"
exit $status
