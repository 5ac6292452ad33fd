#!/usr/bin/env bash
# Small numbers in bulk through standard input, from a file:
#   - wall time of kelvaro --parallel=N against --parallel=1 on seq 2 10000000
#     (after checking their bytes are the same), from the file and through a
#     pipe from seq itself; with OLD, OLD's two as well, all four taking turns
#     in each round, so the ratios of the two builds meet the same load;
#   - CPU time (user + system) of kelvaro --parallel=1 against GNU factor on
#     seq 2 10000000 and seq 5000000 6000000 (after checking that
#     --format=expanded gives factor's bytes).
# Runs alternate between the programs (and which goes first), so a change in
# the machine's load falls on all; medians with the fastest and slowest run,
# and the ratio of the medians (for the wall times also the median of each
# round's ratio).  OLD, when given, is a second kelvaro (say the commit
# before) whose --parallel=1 CPU time is set beside the new one's as well.
#   bench/parallel_compare.sh KELVARO [REPEATS] [N] [OLD]
set -euo pipefail
kelvaro=$1
repeats=${2:-7}
threads=${3:-2}
old=${4:-}
kelvaros=("$kelvaro")
[[ -n $old ]] && kelvaros+=("$old")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
seq 2 10000000 > "$work/all.txt"
seq 5000000 6000000 > "$work/middle.txt"

for input in all middle; do
    cmp -s <("$kelvaro" --parallel=1 --format=expanded < "$work/$input.txt") \
        <(factor < "$work/$input.txt") \
        || { echo "kelvaro --format=expanded and factor differ on $input.txt" >&2; exit 1; }
done
"$kelvaro" --parallel=1 < "$work/all.txt" > "$work/one.out"
for k in "${kelvaros[@]}"; do
    cmp -s "$work/one.out" <("$k" --parallel="$threads" < "$work/all.txt") \
        || { echo "$k: --parallel=1 and --parallel=$threads differ" >&2; exit 1; }
    cmp -s "$work/one.out" <(seq 2 10000000 | "$k" --parallel="$threads") \
        || { echo "$k: --parallel=$threads through a pipe differs" >&2; exit 1; }
    cmp -s "$work/one.out" <(seq 2 10000000 | "$k" --parallel=1) \
        || { echo "$k: --parallel=1 through a pipe differs" >&2; exit 1; }
done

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

# One line per round: the wall time of each command (scripts run by sh, so
# a pipe can be one), the first in round i being command i mod count.
rounds() {
    local count=$# i j k line
    local -a walls
    for ((k = 1; k <= count; k++)); do
        measure /dev/null sh "${!k}" > /dev/null
    done
    for ((i = 0; i < repeats; i++)); do
        walls=()
        for ((j = 0; j < count; j++)); do
            k=$(((i + j) % count + 1))
            walls[k]=$(measure /dev/null sh "${!k}" | cut -d' ' -f1)
        done
        line=
        for ((k = 1; k <= count; k++)); do
            line+="${walls[k]} "
        done
        echo "$line"
    done
}

# Columns taken two by two (--parallel=N, --parallel=1) for each kelvaro.
summarise_walls() {
    python3 -c '
import statistics, sys
names = sys.argv[1:]
rows = [list(map(int, line.split())) for line in sys.stdin if line.strip()]
for k, name in enumerate(names):
    many = [r[2 * k] / 1000 for r in rows]
    one = [r[2 * k + 1] / 1000 for r in rows]
    mm, mo = statistics.median(many), statistics.median(one)
    paired = statistics.median(o / m for m, o in zip(many, one))
    print(f"  {name}: {mm:.0f} [{min(many):.0f} .. {max(many):.0f}] | {mo:.0f} [{min(one):.0f} .. {max(one):.0f}]"
          f" | --parallel=1 / --parallel=N {mo / mm:.3f} (median of rounds {paired:.3f})")
' "$@"
}

echo "$repeats alternating runs, milliseconds: first median [min .. max] | second median [min .. max] | ratio"
names=(new)
[[ -n $old ]] && names+=(old)
for source in file pipe; do
    scripts=()
    for k in "${kelvaros[@]}"; do
        for n in "$threads" 1; do
            script="$work/$source-${#scripts[@]}.sh"
            if [[ $source == file ]]; then
                printf '"%s" --parallel=%s < "%s" > /dev/null\n' "$k" "$n" "$work/all.txt" > "$script"
            else
                printf 'seq 2 10000000 | "%s" --parallel=%s > /dev/null\n' "$k" "$n" > "$script"
            fi
            scripts+=("$script")
        done
    done
    if [[ $source == file ]]; then
        echo "kelvaro < seq 2 10000000, wall time, --parallel=$threads | --parallel=1:"
    else
        echo "seq 2 10000000 | kelvaro, wall time, --parallel=$threads | --parallel=1:"
    fi
    rounds "${scripts[@]}" | summarise_walls "${names[@]}"
done
for input in all middle; do
    echo "$input ($(head -1 "$work/$input.txt")..$(tail -1 "$work/$input.txt")), CPU time, kelvaro --parallel=1 | factor:" \
        "$(alternate "$work/$input.txt" 2 "$kelvaro --parallel=1" factor | summarise)"
    if [[ -n $old ]]; then
        echo "$input, CPU time, kelvaro --parallel=1 | old:" \
            "$(alternate "$work/$input.txt" 2 "$kelvaro --parallel=1" "$old" | summarise)"
    fi
done
