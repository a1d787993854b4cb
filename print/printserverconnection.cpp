#include "print/printserverconnection.h"

#include <cerrno>
#include <cstring>

namespace qarn
{

namespace
{

// How often a wait on a silent server checks the step's deadline.
constexpr double waitSlice = 0.1;

struct AnswerReader {
    http_t* http = nullptr;
    std::size_t taken = 0;
    bool tooLarge = false;
    bool ended = false; // the connection closed, or failed, mid-answer
};

// Reads all `bytes` the IPP reader asks for (it takes a short read for the
// end): a chunked answer hands them over a chunk at a time.
ssize_t readAnswerBytes(void* context, ipp_uchar_t* buffer, size_t bytes)
{
    auto* reader = static_cast<AnswerReader*>(context);
    if (reader->taken + bytes > PrintServerConnection::maxAnswerBytes) {
        reader->tooLarge = true;
        return -1;
    }
    size_t filled = 0;
    while (filled < bytes) {
        const ssize_t got =
            httpRead2(reader->http, reinterpret_cast<char*>(buffer) + filled, bytes - filled);
        if (got <= 0 && filled > 0)
            break; // a body that ends short: not IPP
        if (got <= 0) {
            reader->ended = true;
            return -1;
        }
        reader->taken += std::size_t(got);
        filled += std::size_t(got);
    }
    return ssize_t(filled);
}

QString httpStatusText(http_status_t status)
{
    return QStringLiteral("%1 %2").arg(int(status)).arg(QString::fromLatin1(httpStatus(status)));
}

} // namespace

PrintServerAddress PrintServerAddress::ofThisThread()
{
    return {QByteArray(cupsServer()), ippPort(), cupsEncryption(), QByteArray(cupsUser())};
}

QString PrintServerAddress::name() const
{
    const QString name = QString::fromLocal8Bit(host);
    return host.startsWith('/') ? name : QStringLiteral("%1:%2").arg(name).arg(port);
}

PrintServerConnection::PrintServerConnection(PrintServerAddress server, HandOverLimit& limit)
    : m_server(std::move(server)), m_limit(limit)
{
    // No prompt on a terminal, ever: a printer that asks for a password is
    // told that there is none (libcups keeps the callback per thread).
    cupsSetPasswordCB2(
        [](const char*, http_t*, const char*, const char*, void* asked) -> const char* {
            *static_cast<bool*>(asked) = true;
            return nullptr;
        },
        &m_askedForPassword);
}

PrintServerConnection::~PrintServerConnection()
{
    if (m_http != nullptr)
        httpClose(m_http);
}

PrintFailure PrintServerConnection::failure(PrintProblem problem, PrintStep step,
                                            const QString& printer, const QString& detail) const
{
    PrintFailure failure{problem, step, m_server.name(), printer, detail};
    if (problem == PrintProblem::NoConnection || problem == PrintProblem::NoFullAnswer)
        failure.seconds = double(m_limit.stepLength().count()) / 1000.0;
    if (problem == PrintProblem::AnswerTooLarge)
        failure.bytes = qint64(maxAnswerBytes);
    return failure;
}

std::optional<PrintFailure> PrintServerConnection::open()
{
    m_limit.beginStep();
    const auto connect = [&](http_encryption_t encryption) {
        return httpConnect2(m_server.host.constData(), m_server.port, nullptr, AF_UNSPEC,
                            encryption, 1, int(m_limit.remaining().count()), nullptr);
    };
    m_http = connect(m_server.encryption);
    if (m_http == nullptr) {
        if (m_limit.abandoned())
            return PrintFailure{PrintProblem::Abandoned};
        // A server whose queue of connections is full lets a connect wait
        // until the deadline; one that is not there refuses it at once.
        if (m_limit.passed())
            return failure(PrintProblem::NoConnection, PrintStep::None, {});
        const QString reason = QString::fromLocal8Bit(cupsLastErrorString());
        if (m_server.encryption == HTTP_ENCRYPTION_REQUIRED ||
            m_server.encryption == HTTP_ENCRYPTION_ALWAYS) {
            // There, but not encrypting: a plain connection would be taken.
            if (http_t* plain = connect(HTTP_ENCRYPTION_NEVER)) {
                httpClose(plain);
                return failure(PrintProblem::NoEncryption, PrintStep::None, {}, reason);
            }
        }
        return failure(PrintProblem::ServerNotRunning, PrintStep::None, {});
    }
    m_limit.watch(httpGetFd(m_http));
    // Every wait is cut into slices; between them the step's deadline is
    // checked, so no wait outlives the step.
    httpSetTimeout(
        m_http, waitSlice,
        [](http_t*, void* limit) { return static_cast<HandOverLimit*>(limit)->passed() ? 0 : 1; },
        &m_limit);
    return std::nullopt;
}

PrintFailure PrintServerConnection::lost(PrintStep step, const QString& printer) const
{
    if (m_limit.abandoned())
        return PrintFailure{PrintProblem::Abandoned};
    if (m_limit.passed())
        return failure(PrintProblem::NoFullAnswer, step, printer);
    if (m_askedForPassword)
        return failure(PrintProblem::AsksForPassword, step, printer);
    return failure(PrintProblem::ServerClosed, step, printer);
}

IppAnswer PrintServerConnection::exchange(ipp_t* request, const char* resource,
                                          const QByteArray& document, PrintStep step,
                                          const QString& printer)
{
    m_limit.beginStep();
    // A password the server asks for is refused by the callback; a "Local"
    // or peer-credential authentication libcups does on its own is taken.
    for (int attempt = 0; attempt < 2; ++attempt) {
        m_limit.watch(httpGetFd(m_http));
        http_status_t status = cupsSendRequest(m_http, request, resource,
                                               ippLength(request) + std::size_t(document.size()));
        if (status == HTTP_STATUS_CONTINUE && !document.isEmpty())
            status =
                cupsWriteRequestData(m_http, document.constData(), std::size_t(document.size()));
        if (status == HTTP_STATUS_CUPS_AUTHORIZATION_CANCELED || status == HTTP_STATUS_UNAUTHORIZED)
            return {nullptr, failure(PrintProblem::AsksForPassword, step, printer)};
        if (status == HTTP_STATUS_ERROR || m_limit.passed())
            return {nullptr, lost(step, printer)};
        if (status != HTTP_STATUS_CONTINUE && status != HTTP_STATUS_OK)
            return {nullptr,
                    failure(PrintProblem::HttpRefusal, step, printer, httpStatusText(status))};

        IppAnswer answer = readAnswer(step, printer);
        if (answer.failure || answer.response)
            return answer;
        // 401 at the answer: authenticate as libcups can without a password,
        // and send again once.
        if (cupsDoAuthentication(m_http, "POST", resource) != 0 || m_askedForPassword)
            return {nullptr, failure(PrintProblem::AsksForPassword, step, printer)};
        if (httpReconnect2(m_http, int(m_limit.remaining().count()), nullptr) != 0)
            return {nullptr, lost(step, printer)};
    }
    return {nullptr, failure(PrintProblem::AsksForPassword, step, printer)};
}

// The answer to a request sent: IPP after "200 OK", read with the size limit.
// No answer and no failure means the server asks for authentication.
IppAnswer PrintServerConnection::readAnswer(PrintStep step, const QString& printer)
{
    http_status_t status = HTTP_STATUS_CONTINUE;
    do {
        status = httpUpdate(m_http);
    } while (status == HTTP_STATUS_CONTINUE && !m_limit.passed());
    if (m_limit.passed())
        return {nullptr, lost(step, printer)};
    if (status == HTTP_STATUS_UNAUTHORIZED)
        return {};
    if (status == HTTP_STATUS_ERROR) {
        // Bytes that were no HTTP status line, or none at all.
        return {nullptr, httpError(m_http) == EPIPE || httpError(m_http) == 0 ||
                                 httpError(m_http) == ECONNRESET
                             ? lost(step, printer)
                             : failure(PrintProblem::NotIpp, step, printer)};
    }
    if (status != HTTP_STATUS_OK)
        return {nullptr, failure(PrintProblem::HttpRefusal, step, printer, httpStatusText(status))};

    const PrintFailure tooLarge = failure(PrintProblem::AnswerTooLarge, step, printer);
    if (httpGetLength2(m_http) > off_t(maxAnswerBytes))
        return {nullptr, tooLarge};
    IppMessage response(ippNew());
    AnswerReader reader{m_http};
    ipp_state_t state = IPP_STATE_IDLE;
    do {
        state = ippReadIO(&reader, readAnswerBytes, 1, nullptr, response.get());
    } while (state != IPP_STATE_DATA && state != IPP_STATE_ERROR && !m_limit.passed());
    if (state != IPP_STATE_DATA) {
        if (reader.tooLarge)
            return {nullptr, tooLarge};
        if (reader.ended || m_limit.passed())
            return {nullptr, lost(step, printer)};
        return {nullptr, failure(PrintProblem::NotIpp, step, printer)};
    }
    return {std::move(response), std::nullopt};
}

std::optional<PrintFailure> PrintServerConnection::get(const char* resource, PrintStep step,
                                                       const QString& printer, QByteArray& body)
{
    m_limit.beginStep();
    m_limit.watch(httpGetFd(m_http));
    httpClearFields(m_http);
    if (httpGet(m_http, resource) != 0 &&
        (httpReconnect2(m_http, int(m_limit.remaining().count()), nullptr) != 0 ||
         httpGet(m_http, resource) != 0))
        return lost(step, printer);
    http_status_t status = HTTP_STATUS_CONTINUE;
    do {
        status = httpUpdate(m_http);
    } while (status == HTTP_STATUS_CONTINUE && !m_limit.passed());
    if (m_limit.passed() || status == HTTP_STATUS_ERROR)
        return lost(step, printer);
    if (status != HTTP_STATUS_OK) {
        httpFlush(m_http);
        return failure(PrintProblem::HttpRefusal, step, printer, httpStatusText(status));
    }
    if (httpGetLength2(m_http) > off_t(maxAnswerBytes))
        return failure(PrintProblem::AnswerTooLarge, step, printer);
    body.clear();
    char buffer[16384];
    for (;;) {
        const ssize_t got = httpRead2(m_http, buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0 || m_limit.passed())
            return lost(step, printer);
        if (std::size_t(body.size()) + std::size_t(got) > maxAnswerBytes)
            return failure(PrintProblem::AnswerTooLarge, step, printer);
        body.append(buffer, qsizetype(got));
    }
    return std::nullopt;
}

} // namespace qarn
