#include "factor/siqs.h"

#include "factor/contract.h"
#include "factor/factorise.h"
#include "factor/siqs_base.h"
#include "factor/siqs_cycles.h"
#include "factor/siqs_sieve.h"
#include "factor/siqs_sparse_dependencies.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_set>
#include <utility>

/* The quadratic sieve looks for x and y with x^2 = y^2 (mod n) and x != +-y;
   then gcd(x - y, n) is a proper factor.  Values Y^2 - kN that split over a
   set of small primes (the factor base) are collected as relations
   Y^2 = prod p^e (mod n); once there are more relations than primes, some
   subset has every exponent even (linear algebra over GF(2)), and the
   products of its Y and of its p^(e/2) give x and y.  For n with two prime
   factors each such subset splits n with probability 1/2.

   The pieces, each in its own file:
     siqs.cpp         the parameters by size, the collection of relations
                      and the square roots;
     siqs_base.cpp    the multiplier k, the factor base, arithmetic mod p;
     siqs_sieve.cpp   the polynomials and the sieve;
     siqs_cycles.cpp  partial relations with one or two large primes as
                      the edges of a graph, whose cycles multiply to full
                      relations;
     siqs_sparse_dependencies.cpp (with siqs_filter, siqs_lanczos and
                      siqs_matrix) the dependencies over GF(2).  */

namespace kelvaro {

namespace {

struct Tuning {
    unsigned bits;  // of kN
    unsigned factorBase;
    unsigned halfInterval;
    unsigned smallPrimeBound;  // primes below it are not sieved
    unsigned slack;            // bits of the threshold's allowance past the leftover
    unsigned largeMultiplier;  // the large-prime bound over the largest prime
};

/* The rows from 100 to 150 bits (30 to 45 digits) were tuned on balanced
   semiprimes with bench/siqs_bench, and so were the rows from 166 to 230
   bits (50 to 70 digits), and the 330-bit row (100 digits) by the whole
   relations each factor base found in a minute; the others follow the
   same trend.  The
   factor base is interpolated between rows, the rest taken from the row at
   or below.  From 60 digits the primes below 256, which cost the most
   writes to the sieve and add the least, are not sieved (the small-prime
   variation): the threshold allows for them with the larger slack, and the
   extra candidates are cheap to test (siqs_kernels.h).  Relations with two
   large primes pay from about 65 digits, with a larger large-prime bound.  */
constexpr Tuning kTuning[] = {
    { 30, 40, 1024, 30, 7, 40 },           { 50, 60, 2048, 30, 7, 40 },
    { 66, 100, 4096, 30, 7, 40 },          { 83, 150, 8192, 30, 7, 40 },
    { 100, 200, 16384, 30, 7, 40 },        { 113, 300, 16384, 30, 7, 40 },
    { 126, 450, 16384, 30, 7, 40 },        { 140, 720, 16384, 30, 7, 40 },
    { 150, 1000, 16384, 30, 7, 40 },       { 166, 1500, 16384, 30, 12, 40 },
    { 190, 2200, 16384, 256, 27, 40 },     { 200, 2500, 16384, 256, 27, 40 },
    { 216, 3800, 32768, 256, 14, 150 },    { 230, 5000, 32768, 256, 17, 150 },
    { 265, 12000, 32768, 256, 17, 150 },   { 300, 28000, 98304, 256, 17, 150 },
    { 330, 120000, 131072, 256, 17, 150 },
};

/* Relations with two large primes pay from about 65 digits on; the leftover
   allowed is the large-prime bound to this power.  */
constexpr unsigned kDoubleFromBits = 216;
constexpr double kDoubleExponent = 1.75;

constexpr std::uint32_t kBlockSize = 32768;  // fits the L1 data cache
constexpr std::size_t kExtraRelations = 40;
constexpr std::size_t kDependencies = 64;
constexpr std::uint64_t kSeed = 0x51E5E5EEDu;

struct Plan {
    siqs::SieveParameters parameters;
    std::size_t factorBase;
    unsigned largeMultiplier;
    unsigned slack;
};

Plan PlanFor(const mpz_class& kN)
{
    const auto bits = static_cast<unsigned>(mpz_sizeinbase(kN.get_mpz_t(), 2));
    std::size_t row = 0;
    while (row + 1 < std::size(kTuning) && kTuning[row + 1].bits <= bits)
        ++row;
    const Tuning& low = kTuning[row];
    Plan plan {};
    plan.factorBase = low.factorBase;
    if (row + 1 < std::size(kTuning) && bits > low.bits) {
        const Tuning& high = kTuning[row + 1];
        plan.factorBase +=
            (high.factorBase - low.factorBase) * (bits - low.bits) / (high.bits - low.bits);
    }
    plan.parameters.halfInterval = low.halfInterval;
    plan.parameters.blockSize = std::min(kBlockSize, 2 * low.halfInterval);
    plan.parameters.smallPrimeBound = low.smallPrimeBound;
    plan.largeMultiplier = low.largeMultiplier;
    plan.slack = low.slack;
    return plan;
}

// The rest of the parameters depend on the factor base's largest prime.
void FinishParameters(const siqs::FactorBase& base, unsigned bits, Plan& plan)
{
    siqs::SieveParameters& parameters = plan.parameters;
    const std::uint64_t largest = base.prime.back();
    const std::uint64_t bound =
        std::min<std::uint64_t>({ largest * plan.largeMultiplier, largest * largest, 0xFFFFFFFFu });
    parameters.largePrimeBound = static_cast<std::uint32_t>(bound);
    parameters.doubleBound = 0;
    double leftover = static_cast<double>(bound);
    if (bits >= kDoubleFromBits) {
        leftover = std::min(std::pow(static_cast<double>(bound), kDoubleExponent), 0x1p63);
        parameters.doubleBound = static_cast<std::uint64_t>(leftover);
    }
    parameters.allowance = std::log2(leftover) + plan.slack;
}

/* A relation for the matrix: y^2 = (the factor-base primes) * root^2
   (mod kN), where root gathers the large primes of the partial relations it
   was made of, each to half its (even) count.  */
struct FullRelation {
    mpz_class y;
    std::vector<std::uint32_t> factors;
    mpz_class root = 1;
};

// The relations of a cycle multiplied together: every large prime occurs an
// even number of times, so it stands for a square.
FullRelation Combine(const std::vector<siqs::Relation>& partials,
                     const std::vector<std::uint32_t>& cycle, const mpz_class& n)
{
    FullRelation full;
    full.y = 1;
    std::vector<std::uint64_t> large;
    for (const std::uint32_t r : cycle) {
        full.y = full.y * partials[r].y % n;
        full.factors.insert(full.factors.end(), partials[r].factors.begin(),
                            partials[r].factors.end());
        for (const std::uint64_t l : partials[r].large)
            if (l != 1)
                large.push_back(l);
    }
    std::sort(large.begin(), large.end());
    for (std::size_t i = 0; i < large.size(); i += 2) {
        KELVARO_INVARIANT(i + 1 < large.size() && large[i] == large[i + 1]);
        full.root = full.root * large[i] % n;
    }
    return full;
}

/* A dependency multiplies to x^2 = y^2 (mod n) with x the product of its Y
   and y the product of p^(e/2) over its total exponents e (all even) and of
   its large primes, each of which stands for a square.  */
std::optional<mpz_class> TrySquareRoot(const std::vector<FullRelation>& relations,
                                       const std::vector<std::size_t>& dependency,
                                       const siqs::FactorBase& base, const mpz_class& n)
{
    mpz_class x = 1, y = 1, power;
    std::vector<std::uint32_t> exponents(base.size(), 0);
    for (const std::size_t r : dependency) {
        x = x * relations[r].y % n;
        for (const std::uint32_t c : relations[r].factors)
            ++exponents[c];
        y = y * relations[r].root % n;
    }
    KELVARO_INVARIANT(std::all_of(exponents.begin(), exponents.end(),
                                  [](std::uint32_t e) { return e % 2 == 0; }));
    for (std::size_t c = 1; c < base.size(); ++c) {
        if (exponents[c] < 2)
            continue;
        power = base.prime[c];
        mpz_powm_ui(power.get_mpz_t(), power.get_mpz_t(), exponents[c] / 2, n.get_mpz_t());
        y = y * power % n;
    }
    x -= y;
    mpz_gcd(x.get_mpz_t(), x.get_mpz_t(), n.get_mpz_t());
    if (x > 1 && x < n)
        return x;
    return std::nullopt;
}

// What the sieve is not for: small numbers, even ones and perfect powers.
std::optional<std::optional<mpz_class>> OutsideDomain(const mpz_class& n)
{
    using Answer = std::optional<mpz_class>;
    if (n < 4)
        return Answer {};
    if (mpz_even_p(n.get_mpz_t()))
        return Answer { 2 };
    if (mpz_sizeinbase(n.get_mpz_t(), 2) <= 32) {
        const std::uint64_t value = n.get_ui();
        for (std::uint64_t d = 3; d * d <= value; d += 2)
            if (value % d == 0)
                return Answer { d };
        return Answer {};
    }
    if (mpz_perfect_power_p(n.get_mpz_t())) {
        mpz_class root;
        for (unsigned long e = 2;; ++e)
            if (mpz_root(root.get_mpz_t(), n.get_mpz_t(), e))
                return Answer { root };
    }
    if (mpz_probab_prime_p(n.get_mpz_t(), 1))
        return Answer {};
    return std::nullopt;
}

/* The relations found so far, and the partial ones waiting for a cycle.  A
   relation is y^2 = (y^2 - kN) (mod kN), so the same |y| found twice, from
   two polynomials, is the same relation: it is kept once, since a copy
   would only give trivial dependencies (x = +-y).  */
class Collection {
public:
    explicit Collection(const mpz_class& n)
        : m_n(n)
    {
    }

    void Take(std::vector<siqs::Relation>& fulls, std::vector<siqs::Relation>& partials)
    {
        for (siqs::Relation& full : fulls)
            if (IsNew(full.y)) {
                relations.push_back({ std::move(full.y), std::move(full.factors), 1 });
                ++fullCount;
            }
        for (siqs::Relation& partial : partials) {
            if (!IsNew(partial.y))
                continue;
            const auto index = static_cast<std::uint32_t>(m_kept.size());
            m_kept.push_back(std::move(partial));
            if (m_graph.Add(index, m_kept.back().large[0], m_kept.back().large[1], &m_cycle))
                relations.push_back(Combine(m_kept, m_cycle, m_n));
        }
        fulls.clear();
        partials.clear();
    }

    std::vector<FullRelation> relations;
    std::size_t fullCount = 0;  // of relations, those found whole

    std::size_t Partials() const { return m_kept.size(); }

private:
    // A hash of |y|: two values that collide lose one relation, never
    // correctness.
    bool IsNew(const mpz_class& y)
    {
        const mpz_srcptr z = y.get_mpz_t();
        std::uint64_t h = 0;
        for (std::size_t i = 0, size = mpz_size(z); i < size; ++i)
            h = (h ^ static_cast<std::uint64_t>(mpz_getlimbn(z, static_cast<mp_size_t>(i)))) *
                0x9E3779B97F4A7C15u;
        return m_seen.insert(h ^ (h >> 29)).second;
    }

    const mpz_class& m_n;
    std::vector<siqs::Relation> m_kept;  // every partial so far
    siqs::LargePrimeGraph m_graph;
    std::vector<std::uint32_t> m_cycle;
    std::unordered_set<std::uint64_t> m_seen;
};

/* The sieves past the first, each on a thread of its own with its own
   polynomials (disjoint sets of A), handing what each polynomial gives to
   the calling thread, which sieves with the first sieve between takes.
   Workers stop only between polynomials, so a sieve stopped at one target
   resumes where it was when more relations are needed.  */
class SieveThreads {
public:
    SieveThreads() = default;
    ~SieveThreads() { Join(); }
    SieveThreads(const SieveThreads&) = delete;
    SieveThreads& operator=(const SieveThreads&) = delete;

    // A thread the system refuses leaves its sieve idle: fewer threads
    // find the same relations, later.
    void Start(const std::vector<std::unique_ptr<siqs::Sieve>>& sieves)
    {
        m_stop = false;
        for (const auto& sieve : sieves) {
            {
                const std::lock_guard lock(m_mutex);
                ++m_running;
            }
            try {
                m_threads.emplace_back([this, &sieve] { Work(*sieve); });
            } catch (const std::system_error&) {
                const std::lock_guard lock(m_mutex);
                --m_running;
                break;
            }
        }
    }

    // Joins every worker; what they found before stopping waits to be taken.
    void Stop()
    {
        Join();
        if (m_error)
            std::rethrow_exception(std::exchange(m_error, nullptr));
    }

    /* Waits up to `timeout` for the workers to have found something, and
       appends everything waiting to fulls and partials.  False once nothing
       is waiting and every worker has ended: their polynomials ran out, or
       they were stopped.  */
    bool Take(std::chrono::milliseconds timeout, std::vector<siqs::Relation>& fulls,
              std::vector<siqs::Relation>& partials)
    {
        std::unique_lock lock(m_mutex);
        if (timeout.count() > 0)
            m_ready.wait_for(lock, timeout, [this] { return m_waiting || m_running == 0; });
        if (!m_waiting)
            return m_running > 0;
        m_waiting = false;
        Append(fulls, m_fulls);
        Append(partials, m_partials);
        return true;
    }

private:
    static void Append(std::vector<siqs::Relation>& to, std::vector<siqs::Relation>& from)
    {
        if (to.empty())
            to.swap(from);
        else
            std::move(from.begin(), from.end(), std::back_inserter(to));
        from.clear();
    }

    void Join()
    {
        m_stop = true;
        for (std::thread& thread : m_threads)
            thread.join();
        m_threads.clear();
    }

    void Work(siqs::Sieve& sieve)
    {
        std::vector<siqs::Relation> fulls, partials;
        try {
            while (!m_stop.load(std::memory_order_relaxed) && sieve.NextPolynomial()) {
                sieve.Run(fulls, partials);
                if (fulls.empty() && partials.empty())
                    continue;
                {
                    const std::lock_guard lock(m_mutex);
                    Append(m_fulls, fulls);
                    Append(m_partials, partials);
                    m_waiting = true;
                }
                m_ready.notify_one();
            }
        } catch (...) {
            const std::lock_guard lock(m_mutex);
            if (!m_error)
                m_error = std::current_exception();
        }
        {
            const std::lock_guard lock(m_mutex);
            --m_running;
        }
        m_ready.notify_one();
    }

    std::vector<std::thread> m_threads;
    std::atomic<bool> m_stop { false };
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::vector<siqs::Relation> m_fulls, m_partials;  // found, not yet taken
    bool m_waiting = false;
    unsigned m_running = 0;
    std::exception_ptr m_error;
};

}  // namespace

std::optional<mpz_class> QuadraticSieveFactor(const mpz_class& n, FactorProgress* progress,
                                              unsigned threads, QuadraticSieveReport* report)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    auto secondsSince = [](Clock::time_point from) {
        return std::chrono::duration<double>(Clock::now() - from).count();
    };
    if (const auto answer = OutsideDomain(n))
        return *answer;

    const std::uint32_t k = siqs::ChooseMultiplier(n);
    const mpz_class kN = n * k;
    Plan plan = PlanFor(kN);
    siqs::FactorBase base;
    if (const auto p = siqs::BuildFactorBase(kN, k, n, plan.factorBase, base))
        return mpz_class(*p);
    FinishParameters(base, static_cast<unsigned>(mpz_sizeinbase(kN.get_mpz_t(), 2)), plan);
    if (report) {
        *report = {};
        report->factorBase = base.size();
        report->largestPrime = base.prime.back();
        report->largePrimeBound = plan.parameters.largePrimeBound;
        report->doubleLargePrimes = plan.parameters.doubleBound != 0;
    }
    /* Sieve t of `threads` gets its own seed and its own share of the A;
       the first is sieved on this thread, which also combines the
       relations, reports and asks whether to stop after each of its
       polynomials.  */
    threads = std::max(threads, 1u);
    siqs::Sieve sieve(kN, base, plan.parameters, kSeed, 0, threads);
    std::vector<std::unique_ptr<siqs::Sieve>> others;
    for (std::uint32_t t = 1; t < threads; ++t)
        others.push_back(std::make_unique<siqs::Sieve>(
            kN, base, plan.parameters, kSeed + t * 0x9E3779B97F4A7C15u, t, threads));
    SieveThreads workers;

    Collection collection(n);
    std::vector<FullRelation>& relations = collection.relations;
    std::vector<siqs::Relation> found, partials;
    std::size_t target = base.size() + kExtraRelations;
    const std::function<bool()> stop = [progress] { return progress && progress->Cancelled(); };
    bool more = true;  // this thread's sieve has polynomials left
    for (int round = 0; round < 3; ++round) {
        if (!others.empty())
            workers.Start(others);
        while (relations.size() < target) {
            more = more && sieve.NextPolynomial();
            if (more) {
                sieve.Run(found, partials);
                if (!others.empty())
                    workers.Take(std::chrono::milliseconds(0), found, partials);
            } else if (others.empty() ||
                       !workers.Take(std::chrono::milliseconds(50), found, partials)) {
                break;  // the polynomials ran out
            }
            collection.Take(found, partials);
            if (progress) {
                progress->Report(FactorMethod::QuadraticSieve, relations.size(), target);
                if (stop())
                    return std::nullopt;
            }
        }
        if (!others.empty()) {
            workers.Stop();
            workers.Take(std::chrono::milliseconds(0), found, partials);
            collection.Take(found, partials);
        }
        const Clock::time_point solving = Clock::now();
        if (report) {
            // Everything up to here but the earlier solves (if a first one failed).
            report->sieveSeconds = std::chrono::duration<double>(solving - start).count() -
                report->linearAlgebraSeconds - report->squareRootSeconds;
            report->fullRelations = collection.fullCount;
            report->cycles = relations.size() - collection.fullCount;
            report->partials = collection.Partials();
        }
        std::vector<std::vector<std::uint32_t>> rows;
        rows.reserve(relations.size());
        for (const FullRelation& relation : relations)
            rows.push_back(relation.factors);
        siqs::SparseDependencyReport solved;
        const auto dependencies =
            siqs::FindSparseDependencies(rows, base.size(), kDependencies, stop, {}, &solved);
        const Clock::time_point rooting = Clock::now();
        if (report) {
            report->matrixRows = solved.m_rows;
            report->matrixColumns = solved.m_columns;
            report->matrixEntries = solved.m_entries;
            report->linearAlgebraSeconds +=
                std::chrono::duration<double>(rooting - solving).count();
        }
        for (const auto& dependency : dependencies)
            if (auto factor = TrySquareRoot(relations, dependency, base, n)) {
                if (report)
                    report->squareRootSeconds += secondsSince(rooting);
                return factor;
            }
        if (report)
            report->squareRootSeconds += secondsSince(rooting);
        if (stop() || relations.size() < target)
            return std::nullopt;  // stopped, or the polynomials ran out
        target += kExtraRelations;
    }
    return std::nullopt;
}

}  // namespace kelvaro
