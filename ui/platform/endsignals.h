#pragma once

// The signals that ask a desktop program to end (SIGTERM, as sent at the end
// of a session, SIGHUP, and SIGINT from Ctrl+C in its terminal) are turned into a call on the event
// loop, so the program can keep its work before it ends. A second signal while that call runs waits
// for the call to return. SIGINT ignored on entry (a program started in the background by a script)
// stays ignored.

#include <QObject>

#include <array>
#include <csignal>
#include <functional>

class QSocketNotifier;

namespace qarn
{

class EndSignals final : public QObject
{
public:
    // Calls `ended` from the event loop on each signal; only one object of
    // this class may exist at a time.
    explicit EndSignals(std::function<void()> ended, QObject* parent = nullptr);
    ~EndSignals() override;

    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

    // Whether the signals are caught; false if the pipe could not be made.
    [[nodiscard]] bool active() const { return m_notifier != nullptr; }

private:
    void received();

    std::function<void()> m_ended;
    int m_readEnd = -1;
    std::array<struct sigaction, 3> m_previous{}; // SIGTERM's, SIGHUP's and SIGINT's
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace qarn
