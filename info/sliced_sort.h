#pragma once

// A stable sort that can stop and go on: a bottom-up merge sort of the
// positions 0 .. n-1, run a bounded number of steps at a time, so that the
// window can handle its events between the pieces of a long sort.
//
// The result is the order std::stable_sort gives: for a strict weak
// ordering, a stable sort's result is fixed by the comparison alone (equal
// elements keep their places relative to each other). Runs of RunLength
// positions are first sorted by insertion, then merged in passes of doubling
// width, each merge taking from the left run unless the right one's next
// position is strictly less, which keeps equal elements in order. A step
// moves or places one position; a run's insertion sort is done whole, so a
// piece may exceed its budget by at most a run's steps.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <vector>

namespace kelvaro {

class SlicedSort {
public:
    static constexpr std::size_t RunLength = 16;

    void Begin(std::size_t n)
    {
        m_order.resize(n);
        std::iota(m_order.begin(), m_order.end(), std::uint32_t { 0 });
        m_buffer.assign(n, 0);
        m_runStart = 0;
        m_width = RunLength;
        m_lo = 0;
        m_merging = false;
    }

    // Goes on for about `budget` steps, added to `steps`; true once the
    // order is complete. less(a, b) compares the elements at positions a, b.
    template <class Less> bool Run(std::size_t budget, std::size_t& steps, Less less)
    {
        const std::size_t n = m_order.size();
        std::size_t done = 0;
        while (m_runStart < n) {
            if (done >= budget) {
                steps += done;
                return false;
            }
            const std::size_t end = std::min(m_runStart + RunLength, n);
            for (std::size_t i = m_runStart + 1; i < end; ++i) {
                const std::uint32_t x = m_order[i];
                std::size_t j = i;
                for (; j > m_runStart && less(x, m_order[j - 1]); --j, ++done)
                    m_order[j] = m_order[j - 1];
                m_order[j] = x;
                ++done;
            }
            m_runStart = end;
        }
        while (m_width < n) {
            while (m_lo < n) {
                if (!m_merging) {
                    m_mid = std::min(m_lo + m_width, n);
                    m_hi = std::min(m_lo + 2 * m_width, n);
                    m_i = m_lo;
                    m_j = m_mid;
                    m_k = m_lo;
                    m_merging = true;
                }
                for (; m_k < m_hi; ++m_k, ++done) {
                    if (done >= budget) {
                        steps += done;
                        return false;
                    }
                    if (m_i < m_mid && (m_j >= m_hi || !less(m_order[m_j], m_order[m_i])))
                        m_buffer[m_k] = m_order[m_i++];
                    else
                        m_buffer[m_k] = m_order[m_j++];
                }
                m_merging = false;
                m_lo = m_hi;
            }
            m_order.swap(m_buffer);
            m_width *= 2;
            m_lo = 0;
        }
        steps += done;
        return true;
    }

    // The positions in sorted order, once Run has said so.
    const std::vector<std::uint32_t>& Order() const { return m_order; }

private:
    std::vector<std::uint32_t> m_order;
    std::vector<std::uint32_t> m_buffer;
    std::size_t m_runStart = 0;       // the first position not yet in a sorted run
    std::size_t m_width = RunLength;  // of the runs this pass merges
    std::size_t m_lo = 0;             // where the pair being merged starts
    bool m_merging = false;
    std::size_t m_mid = 0, m_hi = 0;        // the pair: [m_lo, m_mid) and [m_mid, m_hi)
    std::size_t m_i = 0, m_j = 0, m_k = 0;  // next of the left, of the right, of the output
};

}  // namespace kelvaro
