#include "print/printserverprobe.h"

#include "print/printing.h"

namespace qarn
{

PrintServerAddress PrintServerAddress::ofThisThread()
{
    return {QByteArray(cupsServer()), ippPort(), cupsEncryption()};
}

QString PrintServerAddress::name() const
{
    const QString name = QString::fromLocal8Bit(host);
    return host.startsWith('/') ? name : QStringLiteral("%1:%2").arg(name).arg(port);
}

PrintServerProbe::PrintServerProbe(PrintServerAddress server, std::chrono::milliseconds deadline)
    : m_server(std::move(server)), m_deadline(deadline)
{
}

PrintServerProbe::~PrintServerProbe()
{
    if (m_http != nullptr)
        httpClose(m_http);
}

QString PrintServerProbe::notAnswering() const
{
    return QString::fromLatin1(kServerNotAnswering).arg(m_server.name());
}

std::optional<QString> PrintServerProbe::check()
{
    const auto started = std::chrono::steady_clock::now();
    m_http = httpConnect2(m_server.host.constData(), m_server.port, nullptr, AF_UNSPEC,
                          m_server.encryption, 1, int(m_deadline.count()), nullptr);
    if (m_http == nullptr) {
        // A server whose queue of connections is full lets a connect wait
        // until the deadline; one that is not there refuses it at once.
        if (std::chrono::steady_clock::now() - started >= m_deadline) {
            m_timedOut = true;
            return notAnswering();
        }
        return QString::fromLatin1(kServerNotRunning).arg(m_server.name());
    }
    // No second chance: a wait ends at the deadline, and says so.
    httpSetTimeout(
        m_http, std::chrono::duration<double>(m_deadline).count(),
        [](http_t*, void* timedOut) {
            *static_cast<bool*>(timedOut) = true;
            return 0;
        },
        &m_timedOut);

    // Any answer will do, a refusal too: the server is there and answering.
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-name");
    ipp_t* response = cupsDoRequest(m_http, request, "/");
    const bool answered = response != nullptr;
    ippDelete(response);
    if (!answered)
        return notAnswering();
    return std::nullopt;
}

} // namespace qarn
