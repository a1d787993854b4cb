#include "ui/platform/endsignals.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace qarn
{

namespace
{

// Ctrl+C in the terminal that started the program (SIGINT) asks it to end too.
constexpr std::array<int, 3> endSignals{SIGTERM, SIGHUP, SIGINT};

// A signal handler can reach nothing but a global: the pipe's write end.
volatile std::sig_atomic_t writeEnd = -1;

extern "C" void onEndSignal(int signal)
{
    const int saved = errno;
    const char byte = char(signal);
    // A full pipe already holds a wake-up; nothing is lost by dropping this.
    [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
    errno = saved;
}

} // namespace

EndSignals::EndSignals(std::function<void()> ended, QObject* parent)
    : QObject(parent), m_ended(std::move(ended))
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_readEnd = ends[0];
    writeEnd = ends[1];
    m_notifier = new QSocketNotifier(qintptr(m_readEnd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &EndSignals::received);

    struct sigaction action = {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    // A system call the signal interrupts, a save's write for one, goes on.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < endSignals.size(); ++i) {
        ::sigaction(endSignals[i], nullptr, &m_previous[i]);
        // Started in the background of a script, which ignores the terminal's
        // Ctrl+C for it, the program ignores it too.
        if (endSignals[i] == SIGINT && m_previous[i].sa_handler == SIG_IGN)
            continue;
        ::sigaction(endSignals[i], &action, nullptr);
    }
}

EndSignals::~EndSignals()
{
    if (!m_notifier)
        return;
    // What was there before takes the signals again, so one arriving while
    // the program ends still ends it.
    for (std::size_t i = 0; i < endSignals.size(); ++i)
        ::sigaction(endSignals[i], &m_previous[i], nullptr);
    ::close(writeEnd);
    writeEnd = -1;
    ::close(m_readEnd);
}

void EndSignals::received()
{
    char bytes[16];
    while (::read(m_readEnd, bytes, sizeof bytes) > 0) {
    }
    if (m_ended)
        m_ended();
}

} // namespace qarn
