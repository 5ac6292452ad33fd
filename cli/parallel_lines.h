#pragma once

// --parallel: standard input factorised by several worker threads.  One
// thread reads and cuts the input into chunks at white space, the workers
// read the numbers of a chunk, factorise them and make their lines, and the
// calling thread writes the finished chunks in input order, each as soon as
// the ones before it are written, so the bytes on both streams are those of
// one thread.  A number past what a worker takes (past two words, or past
// one while a progress line may show) and what follows it in its chunk are
// left to the calling thread, which gives the engine every thread.

#include "cli/line_writer.h"
#include "factor/threads.h"

#include <cstddef>
#include <string>

namespace kelvaro {

inline constexpr unsigned kMaxParallel = 1024;

// The processors this process may run on, at least 1 (1 without threads).
unsigned AvailableProcessors();

// --parallel's N: decimal digits, 1 to kMaxParallel.
bool ParseParallel(std::string_view text, unsigned& threads);

// Reads fd to its end as the single-threaded reader does, with
// choice.threads workers (at least 2).  Lines and messages go out through
// out and direct; writer takes the workers' flags and the numbers left to
// this thread.  Stops at a write error.
// The error number of a failed read, or 0.
int FactorStreamInParallel(int fd, Output& out, DirectLines& direct,
                           LineWriter<DirectLines>& writer, const LineChoice& choice);

// Where the token numbered index (from 0) of data begins, tokens being
// separated by white space as NumberStream separates them; data.size()
// when there are fewer.
std::size_t TokenOffset(std::string_view data, std::size_t index);

}  // namespace kelvaro
