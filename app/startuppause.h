#pragma once

#include <cstdint>
#include <functional>

namespace qarn
{

class TickSource;

// The start-up pause holds the splash on screen until the tick counter reaches
// the start of the third whole second after the second in which the pause
// began: 3000 ms less the milliseconds part of the starting tick count.
//
// The counter is an unsigned 32-bit millisecond count that wraps every 2^32 ms.
// Comparing whole seconds of the raw count would never end once the target
// second lies past the wrap, so the wait is measured as the time elapsed since
// the start in modular arithmetic, against that same length.
[[nodiscard]] constexpr std::uint32_t startupPauseLength(std::uint32_t startTick)
{
    return 3000u - startTick % 1000u;
}

// Holds the calling thread for the pause, sleeping 1 ms between checks. Between
// checks `meanwhile` (may be empty) lets the window system's own events
// through, so that the compositor's pings are answered and an exposed splash
// is repainted; user input waits for the event loop as before. Returns the
// milliseconds counted.
std::uint32_t holdStartupPause(TickSource& ticks, const std::function<void()>& meanwhile = {});

} // namespace qarn
