#pragma once

// Contracts: the invariants the engine's comments state, checked where
// KELVARO_CONTRACTS is defined (the sanitizers build) and compiled out
// everywhere else, so they cost nothing in release.  A broken contract aborts;
// the failing expression, file and line are the arguments of the frame below
// ContractViolated in the debugger or the core dump.  Out of the build the
// condition is kept inside sizeof, unevaluated, so what it names stays used.

namespace kelvaro {

[[noreturn]] void ContractViolated(const char* kind, const char* condition, const char* file,
                                   int line);

}  // namespace kelvaro

#if defined(KELVARO_CONTRACTS)
#define KELVARO_CONTRACT_CHECK(kind, condition)                                                    \
    ((condition) ? static_cast<void>(0)                                                            \
                 : ::kelvaro::ContractViolated(kind, #condition, __FILE__, __LINE__))
#else
#define KELVARO_CONTRACT_CHECK(kind, condition) static_cast<void>(sizeof(!(condition)))
#endif

#define KELVARO_PRECONDITION(condition) KELVARO_CONTRACT_CHECK("precondition", condition)
#define KELVARO_POSTCONDITION(condition) KELVARO_CONTRACT_CHECK("postcondition", condition)
#define KELVARO_INVARIANT(condition) KELVARO_CONTRACT_CHECK("invariant", condition)
