#pragma once

// When the X server goes away (it ended, or the connection was cut), Qt's
// X11 platform says "The X11 connection broke ..." and ends the program with
// exit(1) from inside the event loop, or Xlib's I/O error handler does:
// neither returns to main(), and the C library's exit handlers come too late
// (what they would use may be gone by then). While an object of this class
// lives, its call runs first, once, on the event loop's thread, as Qt says
// so or as Xlib calls its handler, with everything the program made still
// standing. Other ends (a crash, abort(), SIGKILL) run nothing.

#include <functional>

namespace qarn
{

class DisplayLoss final
{
public:
    // `last` must reach no window system; only one object may live at a time.
    explicit DisplayLoss(std::function<void()> last);
    ~DisplayLoss();

    DisplayLoss(const DisplayLoss&) = delete;
    DisplayLoss& operator=(const DisplayLoss&) = delete;

private:
    std::function<void()> m_last;
};

} // namespace qarn
