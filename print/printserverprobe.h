#pragma once

#include <QByteArray>
#include <QString>

#include <cups/cups.h>

#include <chrono>
#include <optional>

namespace qarn
{

// The print server a thread's libcups would use, as chosen by the environment
// and the client configuration. libcups keeps the choice per thread, so it is
// read on the thread the user prints from and handed to the one that talks.
struct PrintServerAddress {
    QByteArray host; // a host name, or the path of a local socket
    int port = 0;
    http_encryption_t encryption = HTTP_ENCRYPTION_IF_REQUESTED;

    [[nodiscard]] static PrintServerAddress ofThisThread();
    [[nodiscard]] QString name() const;
};

// One connection to the print server on which connecting, every answer and
// every write waits at most the deadline: libcups on its own waits a minute
// or more per request, or polls without end, on a server that has stopped.
// check() connects and asks for the default printer; it gives the failure's
// message, or nothing when the server answered (whatever its answer).
class PrintServerProbe
{
public:
    PrintServerProbe(PrintServerAddress server, std::chrono::milliseconds deadline);
    ~PrintServerProbe();

    PrintServerProbe(const PrintServerProbe&) = delete;
    PrintServerProbe& operator=(const PrintServerProbe&) = delete;

    [[nodiscard]] std::optional<QString> check();

    // After a successful check: the connection, for the requests that follow.
    [[nodiscard]] http_t* http() const { return m_http; }
    // Whether a wait on this connection has run out, and the message saying so.
    [[nodiscard]] bool timedOut() const { return m_timedOut; }
    [[nodiscard]] QString notAnswering() const;

private:
    PrintServerAddress m_server;
    std::chrono::milliseconds m_deadline;
    http_t* m_http = nullptr;
    bool m_timedOut = false;
};

} // namespace qarn
