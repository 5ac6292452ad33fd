#!/usr/bin/env bash
# The directory search benchmark before and after: builds search_bench from
# this tree and from an earlier commit (by default the search as it was
# before it walked open directories), then runs both on the same trees,
# alternating run by run, and gives the median of each tree's longest gap
# (the longest time without handling events, on the clock and in processor
# time) and of its whole time.
#   bench/search_compare.sh [BUILD_DIR] [BEFORE_COMMIT] [CAP_SECONDS] [RUNS] [TREE_DIR] [TREE_NAME]
# A search still running after CAP_SECONDS (default 100) is asked to stop.
# RUNS (default 1) runs of each; the trees are made in TREE_DIR (default
# /tmp); TREE_NAME runs only the trees whose name starts with it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$here/.." && pwd)
build=${1:-$src/build}
before=${2:-ec6dbfb}
cap=${3:-100}
runs=${4:-1}
treedir=${5:-/tmp}
only=${6:-}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git -C "$src" archive "$before" | tar -x -C "$work"
# The earlier tree gets this benchmark and the tree helpers it builds with.
cp "$here/search_bench.cpp" "$work/bench/"
cp "$src/tests/support/native_tree.h" "$src/tests/support/native_tree.cpp" "$work/tests/support/"
grep -q search_bench "$work/bench/CMakeLists.txt" ||
    sed -n '/^# "? &Sistema" on wide trees/,$p' "$here/CMakeLists.txt" >>"$work/bench/CMakeLists.txt"
grep -q native_tree "$work/tests/support/CMakeLists.txt" ||
    sed -i 's/fake_platform\.cpp/fake_platform.cpp native_tree.h native_tree.cpp/' "$work/tests/support/CMakeLists.txt"

cmake -S "$work" -B "$work/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON >"$work/configure.log"
cmake --build "$work/build" -j2 --target search_bench >"$work/build.log"
cmake --build "$build" -j2 --target search_bench >/dev/null

after=$(git -C "$src" rev-parse --short HEAD)
for run in $(seq "$runs"); do
    for side in before after; do
        if [ "$side" = before ]; then bench=$work/build/bench/search_bench; else bench=$build/bench/search_bench; fi
        "$bench" "$cap" "$treedir" "$only" | sed "s/^/$side $run /" | tee -a "$work/results"
    done
done

# Median per side and tree: the name runs up to the seconds, then the fields.
echo
echo "medians of $runs run(s): longest gap, whole search"
awk '{
    side = $1
    for (i = 3; i + 4 <= NF; i++)
        if ($(i + 1) == "s" && $(i + 2) == "longest")
            break
    name = $3
    for (j = 4; j < i; j++)
        name = name " " $j
    key = side " | " name
    n[key]++
    total[key, n[key]] = $i
    gap[key, n[key]] = $(i + 4)
    cpu[key, n[key]] = -1
    for (k = i; k < NF; k++)
        if ($k == "processor" && $(k + 1) == "time")
            cpu[key, n[key]] = $(k + 2)
}
function median(a, key, count,    i, j, t, v) {
    for (i = 1; i <= count; i++) v[i] = a[key, i] + 0
    for (i = 1; i <= count; i++)
        for (j = i + 1; j <= count; j++)
            if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
    return count % 2 ? v[(count + 1) / 2] : (v[count / 2] + v[count / 2 + 1]) / 2
}
END {
    for (key in n)
        printf "%-55s  longest gap %8.1f ms (in processor time %6.1f ms)  whole %7.3f s\n", key,
            median(gap, key, n[key]), median(cpu, key, n[key]), median(total, key, n[key])
}' "$work/results" | sort
echo "(before: $before, after: $after)"
