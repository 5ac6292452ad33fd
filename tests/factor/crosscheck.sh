#!/usr/bin/env bash
# A batch factoriser (factor_batch, or `kelvaro -`) against GNU factor, line for line.
#   crosscheck.sh PROGRAM GNU_FACTOR PYTHON BENCH_DIR [PROGRAM'S ARGUMENTS...]
set -euo pipefail
batch=$1 gnu_factor=$2 python=$3 bench=$4
shift 4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Half the benchmark's sets (1000 semiprimes, 1000 16-digit primes, 2500 random,
# 500 products of two 32-bit primes) plus the numbers at the edges of the
# 64-bit range and of the trial bound.
"$python" "$bench/gen_numbers.py" "$work" 0.5
{
    cat "$work/semiprimes.txt" "$work/primes16.txt" "$work/random.txt" "$work/semiprimes64.txt"
    seq 0 1200
    printf '%s\n' 9007199254740992 9007199254740993 9007199254740881 9999999999999937 \
        9999999999999999 10000000000000000 1000000000000000 999999999999999 \
        9223372036854775807 9223372036854775808 18446744073709551557 18446744073709551615 \
        18446744065119617025 994009 997002999 1018081 1009012027 99999989999999
} > "$work/numbers.txt"

"$batch" "$@" < "$work/numbers.txt" > "$work/ours.txt"
"$gnu_factor" < "$work/numbers.txt" | awk -f "$bench/to_lines.awk" > "$work/factor.txt"

lines=$(wc -l < "$work/numbers.txt")
if ! diff "$work/ours.txt" "$work/factor.txt" > "$work/diff.txt"; then
    echo "$(basename "$batch") and factor differ:"
    head -40 "$work/diff.txt"
    exit 1
fi
[[ $(wc -l < "$work/ours.txt") -eq $lines ]] || { echo "expected $lines lines"; exit 1; }
echo "$lines numbers agree with $gnu_factor"
