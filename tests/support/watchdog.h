#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

// Ends the test program at once with "FAIL: " and `cause` on standard error
// when this scope is not left within `bound`: a step that hangs (a print
// without a deadline, a handler blocking the event loop) fails here and says
// why, rather than at CTest's time-out with no cause named. A thread of its
// own watches, since what hangs may hold the event loop.
class Watchdog
{
public:
    Watchdog(std::chrono::seconds bound, std::string cause)
        : m_thread([this, bound, cause = std::move(cause)] {
              std::unique_lock lock(m_mutex);
              if (!m_ended.wait_for(lock, bound, [this] { return m_done; })) {
                  std::fprintf(stderr, "FAIL: %s\n", cause.c_str());
                  std::fflush(stderr);
                  std::_Exit(1);
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_ended.notify_all();
        m_thread.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_done = false;
    std::thread m_thread; // last: starts once the rest is made
};
