#pragma once

// Linear algebra over GF(2) for the quadratic sieve: which sets of relations
// multiply to a square.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kelvaro::siqs {

/* rows[r] lists the columns (factor-base primes) of relation r, with
   repetition; only the parity of each count matters.  Returns up to
   `wanted` different nonempty sets of row indices, each increasing, in
   which every column occurs an even number of times in all.  When there are
   more rows than nonempty columns at least one such set exists; the search
   finds at least min(wanted, rows - rank) of them.  */
std::vector<std::vector<std::size_t>>
FindDependencies(const std::vector<std::vector<std::uint32_t>>& rows, std::size_t columnCount,
                 std::size_t wanted);

}  // namespace kelvaro::siqs
