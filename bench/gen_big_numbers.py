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
  close_primes.txt 20 products of two primes q within 10^6 of p, 61 to 80 digits
  smooth_pm1.txt   20 numbers of 61 to 80 digits with a prime p of 25 to 40
                   digits whose p - 1 is 10^5-smooth but for one prime below
                   10^7, times a prime cofactor
  three72.txt      10 numbers of 72 digits: a 12-digit, a 15-digit and a
                   45-digit prime
  lopsided.txt     10 numbers of 70 to 100 digits: a prime of 45 to 60 digits
                   times one or two primes of 12 to 25 digits
(The classes after three_factor draw from their own generator, so adding
them left the others as they were.)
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

    special = random.Random(61)
    close = []
    while len(close) < 20:
        digits = special.randrange(61, 81)
        p = random_prime(special, 10**(digits // 2 - 1), 10**(digits // 2))
        q = p + 2 * special.randrange(1, 500000)
        while not probable_prime(q):
            q += 2
        if 61 <= len(str(p * q)) <= 80:
            close.append(p * q)
    write("close_primes.txt", close)
    smooth = []
    small = [d for d in range(3, 100000, 2) if probable_prime(d)]
    while len(smooth) < 20:
        target = special.randrange(25, 41)
        while True:
            m = 2 * random_prime(special, 10**5, 10**7)
            while len(str(m)) < target:
                m *= special.choice(small)
            if probable_prime(m + 1):
                break
        p = m + 1
        digits = special.randrange(61, 81)
        rest = digits - len(str(p))
        n = p * random_prime(special, 10**(rest - 1), 10**rest)
        if 61 <= len(str(n)) <= 80:
            smooth.append(n)
    write("smooth_pm1.txt", smooth)

    curves = random.Random(72)
    three72 = []
    while len(three72) < 10:
        n = (random_prime(curves, 10**11, 10**12) * random_prime(curves, 10**14, 10**15) *
             random_prime(curves, 10**44, 10**45))
        if len(str(n)) == 72:
            three72.append(n)
    write("three72.txt", three72)
    lopsided = []
    while len(lopsided) < 10:
        big = curves.randrange(45, 61)
        n = random_prime(curves, 10**(big - 1), 10**big)
        while len(str(n)) < 70:
            small = curves.randrange(12, 26)
            n *= random_prime(curves, 10**(small - 1), 10**small)
        if len(str(n)) <= 100:
            lopsided.append(n)
    write("lopsided.txt", lopsided)


if __name__ == "__main__":
    main()
