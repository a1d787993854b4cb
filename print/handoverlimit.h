#pragma once

// Inside the print module: the limits on one hand-over of a page to the print
// server, shared by the thread that talks to the server and the window's
// thread that waits for it.

#include <atomic>
#include <chrono>
#include <mutex>

namespace qarn
{

// A deadline for the whole hand-over and one for the step under way, and a
// way to cut the connection from outside: a server that drips its answer
// keeps every single wait short, so only the whole step's deadline, checked
// between the waits and enforced by cutting, ends it.
class HandOverLimit
{
public:
    using Clock = std::chrono::steady_clock;

    HandOverLimit(std::chrono::milliseconds whole, std::chrono::milliseconds step);
    ~HandOverLimit();

    HandOverLimit(const HandOverLimit&) = delete;
    HandOverLimit& operator=(const HandOverLimit&) = delete;

    // Starts the next step's deadline (never past the whole one).
    void beginStep();
    [[nodiscard]] std::chrono::milliseconds stepLength() const { return m_step; }
    [[nodiscard]] std::chrono::milliseconds remaining() const;
    // The step's time is up, or the connection was cut.
    [[nodiscard]] bool passed() const;
    // The connection was cut from outside because the program is ending.
    [[nodiscard]] bool abandoned() const { return m_abandoned.load(); }

    // The connection's socket, so that cut() can end a wait on it. A copy of
    // the descriptor is kept: the talking thread may close its own at any time.
    void watch(int socket);
    // From any thread: every wait on the connection ends now.
    void cut(bool abandoned);

private:
    const Clock::time_point m_wholeDeadline;
    const std::chrono::milliseconds m_step;
    std::atomic<Clock::rep> m_stepDeadline;
    std::atomic<bool> m_cut{false};
    std::atomic<bool> m_abandoned{false};
    std::mutex m_mutex;
    int m_socket = -1;
};

} // namespace qarn
