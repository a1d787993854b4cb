#include "ui/platform/ticks.h"

#include <chrono>
#include <thread>

namespace qarn
{

std::uint32_t SystemTicks::tickCount()
{
    // Milliseconds since boot, cut to 32 bits like the counter it stands for.
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

void SystemTicks::sleepOneMillisecond()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

} // namespace qarn
