#pragma once

#include <cstddef>

// The command line's one door to the system beyond the standard library:
// standard input read as it comes, for batch mode's answers to go out as
// soon as a writer waits for them.
namespace qarn::cli
{

// Reads what standard input holds now, waiting only when it holds nothing;
// 0 at its end, or on a failure, which sets `failed`.
std::size_t readStandardInput(char* into, std::size_t capacity, bool& failed);

// True when a read of standard input would not wait: input, its end or a failure.
bool standardInputWaiting();

} // namespace qarn::cli
