#!/usr/bin/env python3
"""Writes the benchmark inputs, one whole number per line, from a fixed seed.

    gen_numbers.py OUTDIR [SCALE]

OUTDIR receives semiprimes.txt (products of two primes between 4e7 and 1e8),
primes16.txt (primes of 16 digits), random.txt (below 10^16) and
semiprimes64.txt (products of two primes between 2^31 and 2^32, past the
window's 16 digits), with 2000, 2000, 5000 and 1000 numbers times SCALE
(default 1).  The sets are drawn in that order from one seeded generator, so
each set stays the same whatever follows it.
"""
import os
import random
import sys

# Deterministic Miller-Rabin for n < 3.3e24 with the first twelve primes as
# bases; kept independent of the code under test.
_BASES = (2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37)


def passes_miller_rabin(n, bases):
    """n odd, greater than every base: a strong probable prime to each."""
    d, s = n - 1, 0
    while d % 2 == 0:
        d //= 2
        s += 1
    for a in bases:
        x = pow(a, d, n)
        if x in (1, n - 1):
            continue
        for _ in range(s - 1):
            x = x * x % n
            if x == n - 1:
                break
        else:
            return False
    return True


def is_prime(n):
    if n < 2:
        return False
    for p in _BASES:
        if n % p == 0:
            return n == p
    return passes_miller_rabin(n, _BASES)


def random_prime(rng, low, high):
    while True:
        n = rng.randrange(low, high) | 1
        if n < high and is_prime(n):
            return n


def main():
    outdir = sys.argv[1]
    scale = float(sys.argv[2]) if len(sys.argv) > 2 else 1.0
    rng = random.Random(20260612)
    os.makedirs(outdir, exist_ok=True)
    sets = {
        "semiprimes.txt": lambda: random_prime(rng, 40_000_000, 100_000_000)
        * random_prime(rng, 40_000_000, 100_000_000),
        "primes16.txt": lambda: random_prime(rng, 10**15, 10**16),
        "random.txt": lambda: rng.randrange(0, 10**16),
        "semiprimes64.txt": lambda: random_prime(rng, 2**31, 2**32)
        * random_prime(rng, 2**31, 2**32),
    }
    counts = {"semiprimes.txt": 2000, "primes16.txt": 2000, "random.txt": 5000, "semiprimes64.txt": 1000}
    for name, make in sets.items():
        with open(os.path.join(outdir, name), "w") as f:
            for _ in range(max(1, int(counts[name] * scale))):
                f.write(f"{make()}\n")


if __name__ == "__main__":
    main()
