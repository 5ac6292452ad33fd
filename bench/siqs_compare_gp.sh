#!/usr/bin/env bash
# PARI/GP's factor() on the numbers siqs_bench times, for comparison: the
# median CPU time by digit count, each number factored once per round.
#   bench/siqs_compare_gp.sh [BUILD_DIR] [ROUNDS] [siqs_bench options: --count C DIGITS...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
rounds=${2:-3}
shift $(($# < 2 ? $# : 2))
bench=$build/bench/siqs_bench
[[ -x $bench ]] || { echo "missing $bench (cmake --build $build --target siqs_bench)" >&2; exit 2; }
command -v gp > /dev/null || { echo "needs PARI/GP (gp)" >&2; exit 2; }

{
    echo 'L = List();'
    "$bench" --list "$@" | awk '{ printf "listput(L, [%s, %s]);\n", $1, $2 }'
    cat << GP
sizes = Set(vector(#L, i, L[i][1]));
median(T) = T = vecsort(T); if (#T % 2, T[(#T + 1) / 2], (T[#T / 2] + T[#T / 2 + 1]) / 2.);
print("digits  runs  gp cpu median ms");
{
for (s = 1, #sizes,
    T = List();
    for (r = 1, $rounds,
        for (i = 1, #L,
            if (L[i][1] == sizes[s], gettime(); factor(L[i][2]); listput(T, gettime()))));
    printf("%6d  %4d  %16.1f\n", sizes[s], #T, median(Vec(T))));
}
GP
} | gp -q -f --default parisize=64000000
