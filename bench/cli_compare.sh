#!/usr/bin/env bash
# The kelvaro command against GNU factor where a user feels the difference,
# alternating the two run by run (and which goes first) so a change in the
# machine's load falls on both alike; medians with the fastest and slowest
# run, and the ratio of the medians:
#   - one number per process, wall time: the start-up both pay (each sample
#     is a loop of LOOP processes, divided by LOOP);
#   - seq 2 1000000 through a pipe, CPU time (user + system, from perf stat
#     when it is there, else from /proc's accounting through bash's times);
# after checking that --format=expanded gives factor's bytes on both inputs.
#   bench/cli_compare.sh KELVARO [REPEATS] [LOOP]
set -euo pipefail
kelvaro=$1
repeats=${2:-21}
loop=${3:-100}
((BASH_VERSINFO[0] >= 5)) || { echo "needs bash 5 (EPOCHREALTIME)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
seq 2 1000000 > "$work/seq.txt"
number=9999999999999937

cmp -s <("$kelvaro" --format=expanded < "$work/seq.txt") <(factor < "$work/seq.txt") \
    || { echo "kelvaro --format=expanded and factor differ on seq 2 1000000" >&2; exit 1; }
[[ $("$kelvaro" --format=expanded $number) == $(factor $number) ]] \
    || { echo "kelvaro and factor differ on $number" >&2; exit 1; }

# Microseconds of wall time per process, over a loop of $loop processes.
per_process() {
    local t0 t1 i
    t0=${EPOCHREALTIME/[.,]/}
    for ((i = 0; i < loop; i++)); do "$@" $number > /dev/null; done
    t1=${EPOCHREALTIME/[.,]/}
    echo $(((t1 - t0) / loop))
}

# Microseconds of CPU time of the program reading the file.
if command -v perf > /dev/null && perf stat -x, -e task-clock true > /dev/null 2>&1; then
    cpu_of() {
        perf stat -x, -e task-clock "$@" < "$work/seq.txt" 2>&1 > /dev/null \
            | awk -F, '/task-clock/ { printf "%d\n", $1 * 1000 }'
    }
else
    cpu_of() { python3 -c '
import resource, subprocess, sys
with open(sys.argv[1]) as f:
    subprocess.run(sys.argv[2:], stdin=f, stdout=subprocess.DEVNULL, check=True)
u = resource.getrusage(resource.RUSAGE_CHILDREN)
print(int((u.ru_utime + u.ru_stime) * 1e6))' "$work/seq.txt" "$@"; }
fi

# One line per run, "ours theirs", alternating which goes first.
alternate() {
    local measure=$1 i ours theirs
    "$measure" "$kelvaro" > /dev/null
    "$measure" factor > /dev/null
    for ((i = 0; i < repeats; i++)); do
        if ((i % 2 == 0)); then
            ours=$("$measure" "$kelvaro")
            theirs=$("$measure" factor)
        else
            theirs=$("$measure" factor)
            ours=$("$measure" "$kelvaro")
        fi
        echo "$ours $theirs"
    done
}

summarise() {
    python3 -c '
import statistics, sys
rows = [tuple(map(int, line.split())) for line in sys.stdin if line.strip()]
ours = [r[0] / 1000 for r in rows]
theirs = [r[1] / 1000 for r in rows]
mo, mt = statistics.median(ours), statistics.median(theirs)
print(f"{mo:.2f} [{min(ours):.2f} .. {max(ours):.2f}] | {mt:.2f} [{min(theirs):.2f} .. {max(theirs):.2f}] | {mo / mt:.3f}")
'
}

echo "$repeats alternating runs, milliseconds: kelvaro median [min .. max] | GNU factor median [min .. max] | ratio"
echo "one number per process ($number), wall time: $(alternate per_process | summarise)"
echo "seq 2 1000000 | ..., CPU time:                    $(alternate cpu_of | summarise)"
