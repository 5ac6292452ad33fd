#!/usr/bin/env bash
# The batch driver (factor_batch --format=expanded) on numbers past 2^64 (bench/gen_wide_numbers.py), checked
# two ways: every line's primes are probable primes in increasing order whose
# product is the number, and the lines agree with GNU factor's wherever GNU
# factor answers within a second (past 2^128 it proves primes slowly and splits
# two large factors by rho alone, so some numbers are left to the first check).
#   bench/crosscheck_wide.sh BATCH GNU_FACTOR PYTHON BENCH_DIR [SCALE]
set -euo pipefail
batch=$1 gnu_factor=$2 python=$3 bench=$4 scale=${5:-1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$python" "$bench/gen_wide_numbers.py" "$work" "$scale"
cat "$work/from2to64.txt" "$work/near2to96.txt" "$work/mixed.txt" > "$work/numbers.txt"
"$batch" --format=expanded < "$work/numbers.txt" > "$work/ours.txt"

"$python" - "$work/numbers.txt" "$work/ours.txt" "$gnu_factor" "$bench" <<'PY'
import subprocess, sys
sys.path.insert(0, sys.argv[4])
from gen_wide_numbers import probable_prime

numbers = open(sys.argv[1]).read().split()
lines = open(sys.argv[2]).read().splitlines()
gnu = sys.argv[3]
if len(lines) != len(numbers):
    sys.exit(f"{len(numbers)} numbers, {len(lines)} lines")
bad = 0
for n, line in zip(numbers, lines):
    head, _, tail = line.partition(":")
    primes = [int(p) for p in tail.split()]
    product = 1
    for p in primes:
        product *= p
    if head != n or product != max(int(n), 1) and not (int(n) < 2 and not primes) \
            or primes != sorted(primes) or not all(probable_prime(p) for p in primes):
        print("wrong:", line)
        bad += 1

# GNU factor on the whole list at once, else number by number with a bound.
# (Its lines for numbers past 2^128 can come out of order: they are written
# through another buffer; so they are matched by number.)
compared = skipped = 0
try:
    theirs = subprocess.run([gnu], input="\n".join(numbers) + "\n", capture_output=True,
                            text=True, timeout=60, check=True).stdout.splitlines()
    by_number = {line.partition(":")[0]: line for line in theirs}
    pairs = [(line, by_number.get(n, "(missing)")) for n, line in zip(numbers, lines)]
except subprocess.TimeoutExpired:
    pairs = []
    for n, line in zip(numbers, lines):
        try:
            out = subprocess.run([gnu, n], capture_output=True, text=True, timeout=1, check=True)
            pairs.append((line, out.stdout.strip()))
        except subprocess.TimeoutExpired:
            skipped += 1
for ours, theirs in pairs:
    compared += 1
    if ours != theirs:
        print("differs from GNU factor:", ours, "|", theirs)
        bad += 1
print(f"{len(numbers)} numbers: products and primes checked; {compared} agree with GNU factor, "
      f"{skipped} left out (GNU factor took over a second)")
sys.exit(1 if bad else 0)
PY
