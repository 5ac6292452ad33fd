#include "factor/contract.h"

#include <cstdlib>

namespace kelvaro {

void ContractViolated(const char* kind, const char* condition, const char* file, int line)
{
    // No output from the engine: the arguments stay on the stack for the debugger.
    static_cast<void>(kind);
    static_cast<void>(condition);
    static_cast<void>(file);
    static_cast<void>(line);
    std::abort();
}

}  // namespace kelvaro
