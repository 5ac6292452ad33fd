#pragma once

// The one result of a factorisation: the distinct primes in increasing order,
// each with its exponent.  Every output form (the window's list, the
// clipboard line, the command line's forms, the spoken words) is written from
// it by a formatter; nothing reads those texts back.

#include "factor/natural.h"

#include <cstdint>
#include <vector>

namespace kelvaro {

struct PrimePower {
    Natural prime;
    std::uint32_t exponent = 1;

    friend bool operator==(const PrimePower&, const PrimePower&) = default;
};

// 0 and 1 have no prime factors: an empty factorisation.
using Factorisation = std::vector<PrimePower>;

// Multiplies in p^times, keeping the primes in increasing order and merging a
// prime already present.  The engine finds primes mostly in order, so this
// looks from the end.
void MultiplyIn(Factorisation& f, const Natural& p, std::uint32_t times = 1);

}  // namespace kelvaro
