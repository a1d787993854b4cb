#pragma once

#include <chrono>
#include <cstdio>

namespace qarn {

// Prints one moment of start-up, on the monotonic clock that the start-up
// benchmark reads too; only printed when the benchmark asks for it.
inline void printStartupMark(const char* stage)
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::printf(
        "qarncalc-mark %s %lld\n", stage,
        static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()));
    std::fflush(stdout);
}

} // namespace qarn
