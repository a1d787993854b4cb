#include "tests/support/scriptedticks.h"

#include <QtGlobal>

namespace qarn
{

ScriptedTicks::ScriptedTicks(std::uint32_t start, std::uint32_t step, int sleepLimit)
    : m_start(start), m_now(start), m_step(step), m_sleepLimit(sleepLimit)
{
}

void ScriptedTicks::sleepOneMillisecond()
{
    if (m_sleeps == m_sleepLimit) {
        // The waiting loop cannot be left from here; QtTest reports the fatal
        // message under the test and row that ran it.
        qFatal("the start-up pause from tick %u is still waiting after %d sleeps (tick now %u)",
               m_start, m_sleeps, m_now);
    }
    if (onSleep)
        onSleep();
    ++m_sleeps;
    m_now += m_step;
}

} // namespace qarn
