#pragma once

// Inside the print module: one connection to the print server, on which
// every request has the hand-over's deadlines, an answer has a size limit,
// nobody is asked for a password, and every failure is told in words that
// name the server and what happened.

#include <QByteArray>
#include <QString>

#include <cups/cups.h>

#include <memory>
#include <optional>

#include "print/handoverlimit.h"
#include "print/printfailure.h"

namespace qarn
{

// The print server a thread's libcups would use, as chosen by the environment
// and the client configuration, with the user to print as. libcups keeps the
// choice per thread, so it is read on the thread the user prints from and
// handed to the one that talks.
struct PrintServerAddress {
    QByteArray host; // a host name, or the path of a local socket
    int port = 0;
    http_encryption_t encryption = HTTP_ENCRYPTION_IF_REQUESTED;
    QByteArray user;

    [[nodiscard]] static PrintServerAddress ofThisThread();
    [[nodiscard]] QString name() const;
};

struct IppDelete {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using IppMessage = std::unique_ptr<ipp_t, IppDelete>;

// An IPP answer, whatever its status, or why there is none.
struct IppAnswer {
    IppMessage response;
    std::optional<PrintFailure> failure;
};

class PrintServerConnection
{
public:
    // The largest answer taken: a printer's attributes are a few kilobytes.
    static constexpr std::size_t maxAnswerBytes = 1 << 20;

    PrintServerConnection(PrintServerAddress server, HandOverLimit& limit);
    ~PrintServerConnection();

    PrintServerConnection(const PrintServerConnection&) = delete;
    PrintServerConnection& operator=(const PrintServerConnection&) = delete;

    // Connects within the step's deadline; why not otherwise.
    [[nodiscard]] std::optional<PrintFailure> open();

    // Sends the request (and the document after it, if any) to `resource`
    // and reads the answer. `step` says what the request is for, `printer`
    // the printer it is about (empty while none is known: a password would
    // then be the server's).
    [[nodiscard]] IppAnswer exchange(ipp_t* request, const char* resource,
                                     const QByteArray& document, PrintStep step,
                                     const QString& printer);

    // A file the server serves (a printer's driver file), read with the
    // step's deadline and the size limit; why not otherwise.
    [[nodiscard]] std::optional<PrintFailure> get(const char* resource, PrintStep step,
                                                  const QString& printer, QByteArray& body);

    [[nodiscard]] const PrintServerAddress& server() const { return m_server; }

private:
    [[nodiscard]] IppAnswer readAnswer(PrintStep step, const QString& printer);
    [[nodiscard]] PrintFailure lost(PrintStep step, const QString& printer) const;
    [[nodiscard]] PrintFailure failure(PrintProblem problem, PrintStep step, const QString& printer,
                                       const QString& detail = {}) const;

    PrintServerAddress m_server;
    HandOverLimit& m_limit;
    http_t* m_http = nullptr;
    bool m_askedForPassword = false;
};

} // namespace qarn
