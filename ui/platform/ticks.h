#pragma once

#include <cstdint>

namespace qarn
{

// The system's millisecond tick counter (an unsigned 32-bit count that wraps
// every 2^32 ms) and a one-millisecond sleep; tests script both.
class TickSource
{
public:
    virtual ~TickSource() = default;
    virtual std::uint32_t tickCount() = 0;
    virtual void sleepOneMillisecond() = 0;
};

class SystemTicks final : public TickSource
{
public:
    std::uint32_t tickCount() override;
    void sleepOneMillisecond() override;
};

} // namespace qarn
