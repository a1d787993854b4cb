#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

// Ends the test program at once, saying why, when a print has not returned
// within its bound: a step without a deadline would otherwise hang the test
// until CTest's time-out, with no cause named. A thread of its own watches,
// since a hung print may hold the event loop.
class PrintWatchdog
{
public:
    PrintWatchdog(std::chrono::seconds bound, std::string what)
        : m_thread([this, bound, what = std::move(what)] {
              std::unique_lock lock(m_mutex);
              if (!m_ended.wait_for(lock, bound, [this] { return m_done; })) {
                  std::fprintf(stderr,
                               "FAIL: %s has not ended within %lld s: a step of the print "
                               "has no deadline\n",
                               what.c_str(), static_cast<long long>(bound.count()));
                  std::fflush(stderr);
                  std::_Exit(1);
              }
          })
    {
    }
    ~PrintWatchdog()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_ended.notify_all();
        m_thread.join();
    }
    PrintWatchdog(const PrintWatchdog&) = delete;
    PrintWatchdog& operator=(const PrintWatchdog&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_done = false;
    std::thread m_thread; // last: starts once the rest is made
};
