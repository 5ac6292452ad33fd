#!/usr/bin/env bash
# Small numbers in bulk through standard input, from a file:
#   - wall time of kelvaro --parallel=N against --parallel=1 on seq 2 10000000
#     (after checking their bytes are the same), from the file and through a
#     pipe from seq itself;
#   - CPU time (user + system) of kelvaro --parallel=1 against GNU factor on
#     seq 2 10000000 and seq 5000000 6000000 (after checking that
#     --format=expanded gives factor's bytes).
# Runs alternate between the two programs (and which goes first), so a
# change in the machine's load falls on both; medians with the fastest and
# slowest run, and the ratio of the medians.  OLD, when given, is a second
# kelvaro (say the commit before) whose --parallel=1 CPU time is set beside
# the new one's as well.
#   bench/parallel_compare.sh KELVARO [REPEATS] [N] [OLD]
set -euo pipefail
kelvaro=$1
repeats=${2:-7}
threads=${3:-2}
old=${4:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
seq 2 10000000 > "$work/all.txt"
seq 5000000 6000000 > "$work/middle.txt"

for input in all middle; do
    cmp -s <("$kelvaro" --parallel=1 --format=expanded < "$work/$input.txt") \
        <(factor < "$work/$input.txt") \
        || { echo "kelvaro --format=expanded and factor differ on $input.txt" >&2; exit 1; }
done
cmp -s <("$kelvaro" --parallel=1 < "$work/all.txt") <("$kelvaro" --parallel="$threads" < "$work/all.txt") \
    || { echo "--parallel=1 and --parallel=$threads differ" >&2; exit 1; }

# "wall cpu" in microseconds for one run of the command on the file.
measure() {
    local file=$1
    shift
    /usr/bin/time -f '%e %U %S' -o "$work/time" "$@" < "$file" > /dev/null
    awk '{ printf "%d %d\n", $1 * 1e6, ($2 + $3) * 1e6 }' "$work/time"
}

# One line per run, "first second" (column COLUMN of measure), alternating
# which goes first.  The commands are two strings split at spaces.
alternate() {
    local file=$1 column=$2 a=$3 b=$4 i x y
    # shellcheck disable=SC2086
    measure "$file" $a > /dev/null
    # shellcheck disable=SC2086
    measure "$file" $b > /dev/null
    for ((i = 0; i < repeats; i++)); do
        # shellcheck disable=SC2086
        if ((i % 2 == 0)); then
            x=$(measure "$file" $a | cut -d' ' -f"$column")
            y=$(measure "$file" $b | cut -d' ' -f"$column")
        else
            y=$(measure "$file" $b | cut -d' ' -f"$column")
            x=$(measure "$file" $a | cut -d' ' -f"$column")
        fi
        echo "$x $y"
    done
}

summarise() {
    python3 -c '
import statistics, sys
rows = [tuple(map(int, line.split())) for line in sys.stdin if line.strip()]
a = [r[0] / 1000 for r in rows]
b = [r[1] / 1000 for r in rows]
ma, mb = statistics.median(a), statistics.median(b)
print(f"{ma:.0f} [{min(a):.0f} .. {max(a):.0f}] | {mb:.0f} [{min(b):.0f} .. {max(b):.0f}] | {ma / mb:.3f}")
'
}

echo "$repeats alternating runs, milliseconds: first median [min .. max] | second median [min .. max] | ratio"
echo "seq 2 10000000, wall time, --parallel=$threads | --parallel=1:" \
    "$(alternate "$work/all.txt" 1 "$kelvaro --parallel=$threads" "$kelvaro --parallel=1" | summarise)"
for n in "$threads" 1; do
    printf 'seq 2 10000000 | "%s" --parallel=%s\n' "$kelvaro" "$n" > "$work/pipe$n.sh"
done
echo "seq 2 10000000 | kelvaro, wall time, --parallel=$threads | --parallel=1:" \
    "$(alternate /dev/null 1 "sh $work/pipe$threads.sh" "sh $work/pipe1.sh" | summarise)"
for input in all middle; do
    echo "$input ($(head -1 "$work/$input.txt")..$(tail -1 "$work/$input.txt")), CPU time, kelvaro --parallel=1 | factor:" \
        "$(alternate "$work/$input.txt" 2 "$kelvaro --parallel=1" factor | summarise)"
    if [[ -n $old ]]; then
        echo "$input, CPU time, kelvaro --parallel=1 | old:" \
            "$(alternate "$work/$input.txt" 2 "$kelvaro --parallel=1" "$old" | summarise)"
    fi
done
