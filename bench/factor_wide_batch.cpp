// Reads whole numbers of any size separated by white space and prints
// "<n>: <p> <p> ...", each prime as often as it divides n, exactly as GNU
// factor does, so that the two outputs compare with diff.
#include "factor/factorise.h"

#include <gmpxx.h>

#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

int main()
{
    std::ios::sync_with_stdio(false);
    std::string word, line;
    while (std::cin >> word) {
        mpz_class value;
        if (value.set_str(word, 10) != 0 || value < 0) {
            std::cerr << "factor_wide_batch: not a whole number: " << word << '\n';
            return 1;
        }
        std::vector<std::uint64_t> limbs(mpz_size(value.get_mpz_t()) + 1);
        std::size_t count = 0;
        mpz_export(limbs.data(), &count, -1, sizeof(std::uint64_t), 0, 0, value.get_mpz_t());
        const kelvaro::Natural n = kelvaro::Natural::FromLimbs(limbs.data(), count);
        line = word;
        line += ':';
        for (const kelvaro::PrimePower& power : kelvaro::Factorise(n)) {
            const std::string prime = power.prime.ToDecimal();
            for (std::uint32_t i = 0; i < power.exponent; ++i) {
                line += ' ';
                line += prime;
            }
        }
        line += '\n';
        std::cout << line;
    }
    return 0;
}
