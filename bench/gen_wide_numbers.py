#!/usr/bin/env python3
"""Writes inputs past 2^64, one whole number per line, from a fixed seed.

    gen_wide_numbers.py OUTDIR [SCALE]

OUTDIR receives from2to64.txt (the numbers from 2^64 on, 100,000),
near2to96.txt (random numbers within 2^90 of 2^96, 2000),
semiprimes128.txt (products of two random 64-bit primes, 20),
mixed.txt (the edges of the sizes and the kinds that matter: prime powers,
products of three 30-bit primes, lopsided products, numbers just past 2^128
and of 25 to 60 digits with small factors, 300) -- each count times SCALE
(default 1).  Every number in mixed.txt has at most one prime factor past
2^40 (apart from a power's), so GNU factor settles it in a moment.
"""
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_numbers import is_prime, passes_miller_rabin  # noqa: E402  (exact below 3.3e24)


def probable_prime(n):
    """Miller-Rabin to many random bases: for the sizes is_prime cannot prove."""
    if n < 3.3e24:
        return is_prime(n)
    if n % 2 == 0:
        return False
    rng = random.Random(n)
    return passes_miller_rabin(n, [rng.randrange(2, n - 1) for _ in range(40)])


def prime_of_bits(rng, bits):
    while True:
        n = rng.getrandbits(bits) | (1 << (bits - 1)) | 1
        if probable_prime(n):
            return n


def smooth(rng):
    n = 1
    for _ in range(rng.randrange(1, 6)):
        n *= prime_of_bits(rng, rng.randrange(2, 25))
    return n


def mixed(rng, count):
    out = []
    kinds = [
        lambda: 2**64 + rng.randrange(0, 2**20),
        lambda: 2**128 + rng.randrange(0, 2**20),
        lambda: 2**128 - rng.randrange(1, 2**20),
        lambda: prime_of_bits(rng, rng.randrange(20, 40)) ** rng.randrange(2, 5),
        lambda: prime_of_bits(rng, 30) * prime_of_bits(rng, 30) * prime_of_bits(rng, 30),
        lambda: prime_of_bits(rng, rng.randrange(16, 30)) * prime_of_bits(rng, rng.randrange(64, 90)),
        lambda: prime_of_bits(rng, rng.randrange(70, 170)) * smooth(rng),
    ]
    while len(out) < count:
        out.append(rng.choice(kinds)())
    return out


def main():
    outdir = sys.argv[1]
    scale = float(sys.argv[2]) if len(sys.argv) > 2 else 1.0
    rng = random.Random(20261213)
    os.makedirs(outdir, exist_ok=True)
    count = lambda n: max(1, int(n * scale))  # noqa: E731
    sets = {
        "from2to64.txt": lambda: [2**64 + i for i in range(count(100_000))],
        "near2to96.txt": lambda: [2**96 + rng.randrange(-(2**90), 2**90) for _ in range(count(2000))],
        "semiprimes128.txt": lambda: [prime_of_bits(rng, 64) * prime_of_bits(rng, 64)
                                      for _ in range(count(20))],
        "mixed.txt": lambda: mixed(rng, count(300)),
    }
    for name, make in sets.items():
        with open(os.path.join(outdir, name), "w") as f:
            f.writelines(f"{n}\n" for n in make())


if __name__ == "__main__":
    main()
