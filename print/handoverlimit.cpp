/*
 * Keeps the time limits of one hand-over and cuts its connection on request. The step deadline is
 * an atomic tick count, read without the lock; the mutex keeps watch() from replacing the
 * duplicated socket while cut() shuts it down.
 */
#include "print/handoverlimit.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace qarn
{

HandOverLimit::HandOverLimit(std::chrono::milliseconds whole, std::chrono::milliseconds step)
    : m_wholeDeadline(Clock::now() + whole), m_step(step),
      m_stepDeadline(m_wholeDeadline.time_since_epoch().count())
{
}

HandOverLimit::~HandOverLimit()
{
    if (m_socket >= 0)
        ::close(m_socket);
}

void HandOverLimit::beginStep()
{
    // With 3 s left of the whole and a step of 10 s, the step gets 3 s.
    const auto step = std::min(Clock::now() + m_step, m_wholeDeadline);
    m_stepDeadline.store(step.time_since_epoch().count());
}

std::chrono::milliseconds HandOverLimit::remaining() const
{
    const Clock::time_point deadline{Clock::duration(m_stepDeadline.load())};
    return std::max(std::chrono::milliseconds(0),
                    std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()));
}

bool HandOverLimit::passed() const
{
    return m_cut.load() || remaining().count() == 0;
}

void HandOverLimit::watch(int socket)
{
    const std::lock_guard lock(m_mutex);
    if (m_socket >= 0)
        ::close(m_socket);
    m_socket = socket >= 0 ? ::dup(socket) : -1;
    // A cut that came before this socket was known is applied now, or its waits would go on.
    if (m_cut.load() && m_socket >= 0)
        ::shutdown(m_socket, SHUT_RDWR);
}

void HandOverLimit::cut(bool abandoned)
{
    const std::lock_guard lock(m_mutex);
    if (abandoned)
        m_abandoned.store(true);
    m_cut.store(true);
    // Shutting the socket down (not closing it) wakes a wait on any copy.
    if (m_socket >= 0)
        ::shutdown(m_socket, SHUT_RDWR);
}

} // namespace qarn
