#include "app/startuppause.h"

#include "ui/platform/ticks.h"

namespace qarn
{

std::uint32_t holdStartupPause(TickSource& ticks, const std::function<void()>& meanwhile)
{
    const std::uint32_t start = ticks.tickCount();
    const std::uint32_t length = startupPauseLength(start);
    for (;;) {
        // Unsigned subtraction stays right across the wrap of the counter.
        const std::uint32_t elapsed = ticks.tickCount() - start;
        if (elapsed >= length)
            return elapsed;
        if (meanwhile)
            meanwhile();
        ticks.sleepOneMillisecond();
    }
}

} // namespace qarn
