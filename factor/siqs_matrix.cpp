#include "factor/siqs_matrix.h"

#include "factor/contract.h"

#include <algorithm>

namespace kelvaro::siqs {

/* First the rows that cannot take part are dropped: a column that occurs
   (oddly) in a single row would stay odd in any set holding that row, so the
   row goes, which can leave other columns single; repeated until none is.
   The rest is Gaussian elimination on bit-packed rows, each followed by a
   history: the set of original rows it is the sum of (at first itself).
   Column by column, one row with that bit becomes the pivot and is added to
   every other non-pivot row with the bit.  A pivot row is never changed
   again, so columns already passed stay clear in every non-pivot row; at
   the end those rows are zero, and their histories are the dependencies.
   Each history holds its own row, which no pivot history holds, so they are
   nonempty and different, and there are rows - rank of them.  */
std::vector<std::vector<std::size_t>>
FindDependencies(const std::vector<std::vector<std::uint32_t>>& rows, std::size_t columnCount,
                 std::size_t wanted)
{
    std::vector<std::vector<std::uint32_t>> odd(rows.size());
    std::vector<std::uint32_t> weight(columnCount, 0);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::vector<std::uint32_t> sorted = rows[r];
        std::sort(sorted.begin(), sorted.end());
        for (std::size_t i = 0; i < sorted.size();) {
            std::size_t j = i;
            while (j < sorted.size() && sorted[j] == sorted[i])
                ++j;
            if ((j - i) % 2 == 1) {
                KELVARO_PRECONDITION(sorted[i] < columnCount);
                odd[r].push_back(sorted[i]);
                ++weight[sorted[i]];
            }
            i = j;
        }
    }

    std::vector<std::uint8_t> alive(rows.size(), 1);
    for (bool changed = true; changed;) {
        changed = false;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            if (!alive[r] || std::none_of(odd[r].begin(), odd[r].end(), [&weight](std::uint32_t c) {
                    return weight[c] == 1;
                }))
                continue;
            alive[r] = 0;
            for (const std::uint32_t c : odd[r])
                --weight[c];
            changed = true;
        }
    }

    std::vector<std::uint32_t> columnOf(columnCount, 0);
    std::size_t columns = 0;
    for (std::size_t c = 0; c < columnCount; ++c)
        if (weight[c] != 0)
            columnOf[c] = static_cast<std::uint32_t>(columns++);
    // Rows past columns + wanted cannot add to the dependencies asked for
    // (wanted may be "all of them", SIZE_MAX).
    const std::size_t keep = columns + std::min(wanted, SIZE_MAX - columns);
    std::vector<std::size_t> kept;
    for (std::size_t r = 0; r < rows.size() && kept.size() < keep; ++r)
        if (alive[r])
            kept.push_back(r);

    const std::size_t columnWords = (columns + 63) / 64;
    const std::size_t width = columnWords + (kept.size() + 63) / 64;
    std::vector<std::uint64_t> matrix(kept.size() * width, 0);
    for (std::size_t k = 0; k < kept.size(); ++k) {
        std::uint64_t* row = &matrix[k * width];
        for (const std::uint32_t c : odd[kept[k]])
            row[columnOf[c] / 64] |= std::uint64_t { 1 } << (columnOf[c] % 64);
        row[columnWords + k / 64] |= std::uint64_t { 1 } << (k % 64);
    }

    std::vector<std::uint8_t> pivot(kept.size(), 0);
    for (std::size_t c = 0; c < columns; ++c) {
        const std::size_t word = c / 64;
        const std::uint64_t bit = std::uint64_t { 1 } << (c % 64);
        std::size_t chosen = kept.size();
        for (std::size_t k = 0; k < kept.size(); ++k) {
            if (!pivot[k] && (matrix[k * width + word] & bit)) {
                chosen = k;
                break;
            }
        }
        if (chosen == kept.size())
            continue;
        pivot[chosen] = 1;
        const std::uint64_t* source = &matrix[chosen * width];
        for (std::size_t k = chosen + 1; k < kept.size(); ++k) {
            std::uint64_t* row = &matrix[k * width];
            if (pivot[k] || !(row[word] & bit))
                continue;
            for (std::size_t w = word; w < width; ++w)
                row[w] ^= source[w];
        }
    }

    std::vector<std::vector<std::size_t>> dependencies;
    for (std::size_t k = 0; k < kept.size() && dependencies.size() < wanted; ++k) {
        if (pivot[k])
            continue;
        const std::uint64_t* history = &matrix[k * width + columnWords];
        std::vector<std::size_t> set;
        for (std::size_t h = 0; h < kept.size(); ++h)
            if ((history[h / 64] >> (h % 64)) & 1)
                set.push_back(kept[h]);
        dependencies.push_back(std::move(set));
    }
    return dependencies;
}

}  // namespace kelvaro::siqs
