#!/usr/bin/env bash
# factor_batch against GNU factor, line for line, on about a million numbers:
# the four benchmark classes a hundred times over, plus random 64-bit values,
# squares and cubes of primes, products of three primes and lopsided products
# of two, and the first numbers in a row.
#   bench/crosscheck_million.sh [BUILD_DIR] [SEED]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
seed=${2:-1}
batch=$build/bench/factor_batch
[[ -x $batch ]] || { echo "missing $batch" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 "$here/gen_numbers.py" "$work" 100
python3 - "$here" "$work/extra.txt" "$seed" <<'PY'
import random, sys
sys.path.insert(0, sys.argv[1])
from gen_numbers import is_prime, random_prime
rng = random.Random(int(sys.argv[3]))
out = []
out += [rng.randrange(0, 2**64) for _ in range(150000)]
for _ in range(20000):
    p = random_prime(rng, 2, 2**32)
    out.append(p * p)
for _ in range(10000):
    p = random_prime(rng, 2, 2642245)
    out.append(p * p * p)
for _ in range(20000):
    a, b = sorted(rng.randrange(10, 54) for _ in range(2))
    p = random_prime(rng, 2**(a // 3), 2**(a // 3 + 1))
    q = random_prime(rng, 2**(b // 3), 2**(b // 3 + 1))
    r = random_prime(rng, 2, 2**64 // (p * q))
    out.append(p * q * r)
for _ in range(30000):
    k = rng.randrange(11, 32)
    p = random_prime(rng, 2**k, 2**(k + 1))
    q = random_prime(rng, 2, 2**64 // p)
    out.append(p * q)
out += list(range(0, 50000))
out += [2**64 - 1 - i for i in range(2000)]
with open(sys.argv[2], "w") as f:
    f.write("".join(f"{n}\n" for n in out))
PY
cat "$work"/semiprimes.txt "$work"/primes16.txt "$work"/random.txt "$work"/semiprimes64.txt \
    "$work"/extra.txt > "$work/all.txt"
count=$(wc -l < "$work/all.txt")
"$batch" < "$work/all.txt" > "$work/ours.txt" &
factor < "$work/all.txt" | awk -f "$here/to_lines.awk" > "$work/factor.txt"
wait $!
if ! cmp -s "$work/ours.txt" "$work/factor.txt"; then
    echo "DISAGREE on some of $count numbers:"
    diff "$work/ours.txt" "$work/factor.txt" | head -20
    exit 1
fi
[[ $(wc -l < "$work/ours.txt") -eq $count ]] || { echo "expected $count lines"; exit 1; }
echo "$count numbers, no disagreement"
