#!/usr/bin/env bash
# The directory search benchmark before and after: builds search_bench from
# this tree and from an earlier commit (by default the search as it was
# before it walked open directories), then runs both on the same trees.
#   bench/search_compare.sh [BUILD_DIR] [BEFORE_COMMIT] [CAP_SECONDS]
# A search still running after CAP_SECONDS (default 100) is asked to stop.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$here/.." && pwd)
build=${1:-$src/build}
before=${2:-ec6dbfb}
cap=${3:-100}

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

echo "before ($before):"
"$work/build/bench/search_bench" "$cap"
echo "after ($(git -C "$src" rev-parse --short HEAD)):"
"$build/bench/search_bench" "$cap"
