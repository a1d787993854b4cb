#pragma once

#include <cstdint>
#include <functional>

#include "ui/platform/ticks.h"

namespace qarn
{

// A tick counter that moves only when the pause sleeps, by a fixed step, so a
// pause is exact and instant; it wraps like the system's 32-bit counter. A
// pause still running after `sleepLimit` sleeps never ends: the test stops
// there with a message naming the start, not at the test runner's timeout.
class ScriptedTicks final : public TickSource
{
public:
    // Over three times the longest pause at 1 ms a sleep.
    static constexpr int defaultSleepLimit = 10'000;

    explicit ScriptedTicks(std::uint32_t start, std::uint32_t step = 1,
                           int sleepLimit = defaultSleepLimit);

    std::uint32_t tickCount() override { return m_now; }
    void sleepOneMillisecond() override;

    [[nodiscard]] std::uint32_t now() const { return m_now; }
    [[nodiscard]] int sleeps() const { return m_sleeps; }

    // Runs at each sleep, before the counter moves; may be empty.
    std::function<void()> onSleep;

private:
    std::uint32_t m_start;
    std::uint32_t m_now;
    std::uint32_t m_step;
    int m_sleepLimit;
    int m_sleeps = 0;
};

} // namespace qarn
