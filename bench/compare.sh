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

run_ours() { "$batch" < "$1" > /dev/null; }
run_factor() { factor < "$1" > /dev/null; }

# Mean wall time of one run in milliseconds, after one warm-up run.
mean_ms() {
    local fn=$1 file=$2 start end i
    "$fn" "$file"
    start=$(date +%s%N)
    for ((i = 0; i < repeats; i++)); do "$fn" "$file"; done
    end=$(date +%s%N)
    awk -v ns=$((end - start)) -v n="$repeats" 'BEGIN { printf "%.2f", ns / n / 1e6 }'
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
    ours=$(mean_ms run_ours "$file")
    theirs=$(mean_ms run_factor "$file")
    rows+=("$(printf '%-11s %7d %14s %14s %8s' "$set" "$(wc -l < "$file")" "$ours" "$theirs" \
        "$(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.2f", a / b }')")")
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
