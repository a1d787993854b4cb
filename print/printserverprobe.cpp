#include "print/printserverprobe.h"

#include <QEventLoop>
#include <QThread>

#include <cups/cups.h>

#include <memory>

#include "print/printing.h"

namespace qarn
{

namespace
{

enum class ServerState { Answering, NotRunning, NotAnswering };

struct ServerAddress {
    QByteArray host; // a host name, or the path of a local socket
    int port = 0;
    http_encryption_t encryption = HTTP_ENCRYPTION_IF_REQUESTED;
};

QString nameOf(const ServerAddress& server)
{
    const QString host = QString::fromLocal8Bit(server.host);
    return server.host.startsWith('/') ? host : QStringLiteral("%1:%2").arg(host).arg(server.port);
}

// Any answer will do, a refusal too: the server is there and answering.
ServerState ask(const ServerAddress& server, std::chrono::milliseconds deadline)
{
    http_t* http = httpConnect2(server.host.constData(), server.port, nullptr, AF_UNSPEC,
                                server.encryption, 1, int(deadline.count()), nullptr);
    if (http == nullptr)
        return ServerState::NotRunning;
    // No second chance: the wait for an answer ends at the deadline.
    httpSetTimeout(
        http, std::chrono::duration<double>(deadline).count(), [](http_t*, void*) { return 0; },
        nullptr);
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-name");
    ipp_t* response = cupsDoRequest(http, request, "/");
    const ServerState state = response ? ServerState::Answering : ServerState::NotAnswering;
    ippDelete(response);
    httpClose(http);
    return state;
}

} // namespace

std::optional<QString> PrintServerProbe::check() const
{
    // The server is the one this thread's libcups would use, as chosen by the
    // environment and the client configuration; libcups keeps it per thread.
    const ServerAddress server{QByteArray(cupsServer()), ippPort(), cupsEncryption()};

    ServerState state = ServerState::NotAnswering;
    QEventLoop loop;
    const std::unique_ptr<QThread> worker(
        QThread::create([&] { state = ask(server, m_deadline); }));
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();

    switch (state) {
    case ServerState::Answering:
        return std::nullopt;
    case ServerState::NotRunning:
        return QString::fromLatin1(kServerNotRunning).arg(nameOf(server));
    case ServerState::NotAnswering:
        break;
    }
    return QString::fromLatin1(kServerNotAnswering).arg(nameOf(server));
}

} // namespace qarn
