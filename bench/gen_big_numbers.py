#!/usr/bin/env python3
"""Seeded inputs past 2^64 for the benchmarks and the cross-checks.

    gen_big_numbers.py OUTDIR [SEED]

Writes one file per class, a number a line:
  hard128.txt      the two 39-digit numbers whose factors lie near 2^63 and 2^64
  from2_64.txt     the first 100,000 numbers from 2^64
  near2_96.txt     2,000 consecutive numbers from 2^96 - 10,000
  semi64.txt       20 products of two random 64-bit primes
  semi19d.txt      20 products of two random 19-digit primes
  semi38d.txt      20 balanced 38-digit semiprimes (primes of exactly 19 digits)
  three_factor.txt 20 numbers of 50 to 70 digits: a 12-digit prime, a 15-digit
                   prime and a prime cofactor
"""
import os
import random
import sys
from pathlib import Path

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_wide_numbers import probable_prime  # noqa: E402


def random_prime(rng: random.Random, lo: int, hi: int) -> int:
    while True:
        n = rng.randrange(lo, hi) | 1
        if probable_prime(n):
            return n


def main() -> None:
    out = Path(sys.argv[1])
    rng = random.Random(int(sys.argv[2]) if len(sys.argv) > 2 else 20261213)
    out.mkdir(parents=True, exist_ok=True)

    def write(name, numbers):
        (out / name).write_text("".join(f"{n}\n" for n in numbers))

    write("hard128.txt", [170141183460469225450570946617781744489,
                          170141183460469229545748130981302223887])
    write("from2_64.txt", range(2**64, 2**64 + 100000))
    start = 2**96 - 10000
    write("near2_96.txt", range(start, start + 2000))
    write("semi64.txt", [random_prime(rng, 2**63, 2**64) * random_prime(rng, 2**63, 2**64)
                         for _ in range(20)])
    write("semi19d.txt", [random_prime(rng, 10**18, 10**19) * random_prime(rng, 10**18, 10**19)
                          for _ in range(20)])
    balanced = []
    while len(balanced) < 20:
        n = random_prime(rng, 10**18, 10**19) * random_prime(rng, 10**18, 10**19)
        if len(str(n)) == 38:
            balanced.append(n)
    write("semi38d.txt", balanced)
    three = []
    for _ in range(20):
        a = random_prime(rng, 10**11, 10**12)
        b = random_prime(rng, 10**14, 10**15)
        digits = rng.randrange(50, 71)
        rest = digits - len(str(a * b))
        c = random_prime(rng, 10**(rest - 1), 10**rest)
        three.append(a * b * c)
    write("three_factor.txt", three)


if __name__ == "__main__":
    main()
