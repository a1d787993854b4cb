#include "print/printingsystem.h"

#include <QBuffer>
#include <QEventLoop>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTimer>

#include <cups/cups.h>

#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "print/handoverlimit.h"
#include "print/printerdefaults.h"
#include "print/printserverconnection.h"

namespace qarn
{

namespace
{

// A busy server is asked again at most this often, this far apart, within
// the step's deadline.
constexpr int kBusyTries = 3;
constexpr std::chrono::milliseconds kBusyPause{400};

// After the deadline, or when the program ends, the talking thread is given
// this long to notice its connection was cut; past it, it is left to end on
// its own.
constexpr std::chrono::milliseconds kCutGrace{500};
constexpr std::chrono::milliseconds kStepWatchInterval{100};

// The printer's attributes the hand-over reads.
constexpr const char* kPrinterAttributes[] = {
    "printer-name",  "printer-uri-supported",      "media-col-default",
    "media-default", "printer-resolution-default", "member-uris",
};

int nearestDot(qreal pixels, qreal screenDpi, qreal printerDpi)
{
    return static_cast<int>(std::lround(pixels * printerDpi / screenDpi));
}

QString text(ipp_t* ipp, const char* name)
{
    ipp_attribute_t* attribute = ippFindAttribute(ipp, name, IPP_TAG_ZERO);
    const char* value = attribute ? ippGetString(attribute, 0, nullptr) : nullptr;
    return value ? QString::fromUtf8(value) : QString();
}

// The server's own reason for a status.
QString reasonOf(ipp_t* response)
{
    QString message = text(response, "status-message");
    if (message.isEmpty())
        message = QString::fromLatin1(ippErrorString(ippGetStatusCode(response)));
    return message;
}

bool refused(ipp_t* response)
{
    return ippGetStatusCode(response) >= IPP_STATUS_ERROR_BAD_REQUEST;
}

IppMessage newRequest(ipp_op_t operation, const QByteArray& printerUri, const QByteArray& user)
{
    IppMessage request(ippNewRequest(operation));
    if (!printerUri.isEmpty())
        ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                     printerUri.constData());
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 user.constData());
    return request;
}

void askForAttributes(ipp_t* request)
{
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  int(std::size(kPrinterAttributes)), nullptr, kPrinterAttributes);
}

// The path of a printer's address, where its requests go.
QByteArray resourceOf(const QByteArray& uri)
{
    char scheme[32], userpass[256], host[256], resource[1024];
    int port = 0;
    if (httpSeparateURI(HTTP_URI_CODING_ALL, uri.constData(), scheme, sizeof scheme, userpass,
                        sizeof userpass, host, sizeof host, &port, resource,
                        sizeof resource) < HTTP_URI_STATUS_OK)
        return "/";
    return resource;
}

// The paper when the printer states none: the locale's, with no margins.
QSizeF localePaperMm()
{
    const QPageSize paper(QLocale().measurementSystem() == QLocale::ImperialUSSystem
                              ? QPageSize::Letter
                              : QPageSize::A4);
    return paper.size(QPageSize::Millimeter);
}

// The page as a PDF document: the picture at the top-left of the printable
// area, at its size on the screen it was painted for.
QByteArray pdfOf(const PageImage& page, const PrinterDefaults& paper)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setCreator(QString());
    const QSizeF size = paper.source == PaperSource::Unknown ? localePaperMm() : paper.sizeMm;
    // The paper as the printer feeds it: a size wider than long stays so, and
    // the picture upright on it.
    writer.setPageLayout(
        QPageLayout(QPageSize(size, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                    QPageLayout::Portrait, paper.marginMm, QPageLayout::Millimeter, QMarginsF()));
    writer.setResolution(qRound(paper.dpiX));

    QPainter painter(&writer);
    // Captions must stay sharp: no lossy compression of the picture.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    // The painter's unit is the printer's dot across; down, dots are scaled
    // to it when the printer's resolutions differ.
    const QSize onPaper =
        printedSize(page.image.size(), page.logicalDpiX, page.logicalDpiY, paper.dpiX, paper.dpiY);
    painter.scale(1.0, paper.dpiX / paper.dpiY);
    painter.drawImage(QRect(QPoint(0, 0), onPaper), page.image);
    painter.end();
    return buffer.data();
}

// The whole hand-over on one connection.
class Submission
{
public:
    Submission(PrintServerAddress server, HandOverLimit& limit,
               const std::function<void(PrintStage)>& onStage, std::chrono::milliseconds whole)
        : m_connection(std::move(server), limit), m_limit(limit), m_onStage(onStage), m_whole(whole)
    {
    }

    // `paint` asks the window's thread for the page at a resolution; no page
    // means the hand-over was cut meanwhile.
    std::optional<QString> run(const std::function<std::optional<PageImage>(qreal)>& paint)
    {
        stage(PrintStage::Check);
        if (auto failure = m_connection.open())
            return failure;
        if (auto failure = findPrinter())
            return failure;

        stage(PrintStage::Printer);
        PrinterDefaults defaults = printerDefaults(m_printer.get());
        if (defaults.source == PaperSource::Unknown) {
            // A class states no paper of its own: its first member's is taken.
            ipp_attribute_t* members =
                ippFindAttribute(m_printer.get(), "member-uris", IPP_TAG_URI);
            if (members != nullptr) {
                IppAnswer member;
                if (auto failure = ask(member, printerQuery(ippGetString(members, 0, nullptr)),
                                       QStringLiteral("looking up the member of %1").arg(m_name)))
                    return failure;
                const PrinterDefaults memberDefaults = printerDefaults(member.response.get());
                if (memberDefaults.source != PaperSource::Unknown)
                    defaults = memberDefaults;
            }
        }
        const std::optional<PageImage> page = paint(defaults.dpiX);
        if (!page)
            return m_limit.abandoned()
                       ? QString::fromLatin1(kPrintAbandoned)
                       : QString::fromLatin1(kHandOverTooLong)
                             .arg(serverName(), QString::number(double(m_whole.count()) / 1000.0));
        const QByteArray pdf = pdfOf(*page, defaults);

        stage(PrintStage::CreateJob);
        IppAnswer job;
        IppMessage create = newRequest(IPP_OP_CREATE_JOB, m_uri, user());
        ippAddString(create.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, "");
        const QString creating = QStringLiteral("creating the job");
        if (auto failure = ask(job, std::move(create), creating))
            return failure;
        if (refused(job.response.get()))
            return QString::fromLatin1(kPrinterRefused)
                .arg(m_name, QStringLiteral("the job"), reasonOf(job.response.get()));
        ipp_attribute_t* id = ippFindAttribute(job.response.get(), "job-id", IPP_TAG_INTEGER);
        if (id == nullptr)
            return QString::fromLatin1(kServerIncompleteAnswer)
                .arg(serverName(), creating, QStringLiteral("a job-id"));

        stage(PrintStage::Send);
        IppAnswer taken;
        IppMessage send = newRequest(IPP_OP_SEND_DOCUMENT, m_uri, user());
        ippAddInteger(send.get(), IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id",
                      ippGetInteger(id, 0));
        ippAddString(send.get(), IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr,
                     CUPS_FORMAT_PDF);
        ippAddBoolean(send.get(), IPP_TAG_OPERATION, "last-document", 1);
        if (auto failure = ask(taken, std::move(send), QStringLiteral("sending the page"), pdf))
            return failure;
        // Only the server's answer says the page was taken.
        if (refused(taken.response.get()))
            return QString::fromLatin1(kPrinterRefused)
                .arg(m_name, QStringLiteral("the page"), reasonOf(taken.response.get()));
        return std::nullopt;
    }

private:
    [[nodiscard]] QString serverName() const { return m_connection.server().name(); }
    [[nodiscard]] const QByteArray& user() const { return m_connection.server().user; }

    IppMessage printerQuery(const char* uri) const
    {
        IppMessage request = newRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, uri, user());
        askForAttributes(request.get());
        return request;
    }

    // The printer named by LPDEST or PRINTER, else the server's default.
    std::optional<QString> findPrinter()
    {
        QByteArray chosen = qgetenv("LPDEST");
        if (chosen.isEmpty() && qgetenv("PRINTER") != "lp")
            chosen = qgetenv("PRINTER");
        IppMessage request;
        QString step;
        if (chosen.isEmpty()) {
            request = newRequest(IPP_OP_CUPS_GET_DEFAULT, {}, user());
            askForAttributes(request.get());
            step = QStringLiteral("looking up the default printer");
        } else {
            char uri[HTTP_MAX_URI];
            httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost",
                             ippPort(), "/printers/%s", chosen.constData());
            request = printerQuery(uri);
            m_name = QString::fromLocal8Bit(chosen);
            step = QStringLiteral("looking up the printer %1").arg(m_name);
        }
        IppAnswer answer;
        if (auto failure = ask(answer, std::move(request), step))
            return failure;
        if (ippGetStatusCode(answer.response.get()) == IPP_STATUS_ERROR_NOT_FOUND)
            return chosen.isEmpty() ? QString::fromLatin1(kNoDefaultPrinter)
                                    : QString::fromLatin1(kServerRefused)
                                          .arg(serverName(), step, reasonOf(answer.response.get()));
        if (refused(answer.response.get()))
            return QString::fromLatin1(kServerRefused)
                .arg(serverName(), step, reasonOf(answer.response.get()));
        const QString name = text(answer.response.get(), "printer-name");
        if (name.isEmpty() && chosen.isEmpty())
            return QString::fromLatin1(kServerIncompleteAnswer)
                .arg(serverName(), step, QStringLiteral("a printer-name"));
        if (!name.isEmpty())
            m_name = name;
        m_uri = text(answer.response.get(), "printer-uri-supported").toUtf8();
        if (m_uri.isEmpty())
            m_uri = QByteArray("ipp://localhost/printers/") + m_name.toUtf8();
        m_resource = resourceOf(m_uri);
        m_printer = std::move(answer.response);
        return std::nullopt;
    }

    // One request and its answer; a busy server is asked again a few times.
    std::optional<QString> ask(IppAnswer& answer, IppMessage request, const QString& step,
                               const QByteArray& document = {})
    {
        const QString who = m_name.isEmpty()
                                ? QStringLiteral("The print server %1").arg(serverName())
                                : QStringLiteral("The printer %1").arg(m_name);
        const char* resource = m_resource.isEmpty() ? "/" : m_resource.constData();
        for (int attempt = 1;; ++attempt) {
            answer = m_connection.exchange(request.get(), resource, document, step, who);
            if (answer.failure)
                return answer.failure;
            if (ippGetStatusCode(answer.response.get()) != IPP_STATUS_ERROR_BUSY)
                return std::nullopt;
            if (attempt == kBusyTries || !pause(kBusyPause))
                return QString::fromLatin1(kServerBusy)
                    .arg(serverName(), step, reasonOf(answer.response.get()));
        }
    }

    // Waits unless the hand-over's time runs out first.
    bool pause(std::chrono::milliseconds length) const
    {
        if (m_limit.remaining() <= length)
            return false;
        std::this_thread::sleep_for(length);
        return !m_limit.passed();
    }

    void stage(PrintStage step) const
    {
        if (m_onStage)
            m_onStage(step);
    }

    PrintServerConnection m_connection;
    HandOverLimit& m_limit;
    const std::function<void(PrintStage)>& m_onStage;
    const std::chrono::milliseconds m_whole;
    QString m_name;
    QByteArray m_uri;
    QByteArray m_resource;
    IppMessage m_printer;
};

// What the window's thread and the talking thread share; the last of them to
// finish frees it.
struct HandOver {
    explicit HandOver(const HandOverDeadlines& deadlines) : limit(deadlines.whole, deadlines.step)
    {
    }

    // On the talking thread: the page painted for `printerDpi` by the window's
    // thread, which paints it between its events; none once the window's
    // thread stopped waiting or the time ran out.
    std::optional<PageImage> paintedPage(const PageToPrint& page, qreal printerDpi)
    {
        std::unique_lock lock(mutex);
        if (waiting == nullptr)
            return std::nullopt;
        // The loop is told only while it waits, and a call posted to it dies
        // with it: `page` outlives every call that runs.
        QMetaObject::invokeMethod(
            waiting,
            [this, &page, printerDpi] {
                PageImage fresh = page.paintFor(printerDpi);
                const std::lock_guard paintedLock(mutex);
                painted = std::move(fresh);
                pageReady.notify_all();
            },
            Qt::QueuedConnection);
        limit.beginStep();
        pageReady.wait_for(lock, limit.remaining(),
                           [this] { return painted.has_value() || waiting == nullptr; });
        return std::exchange(painted, std::nullopt);
    }

    HandOverLimit limit;
    std::mutex mutex;
    std::condition_variable ended;
    std::condition_variable pageReady;
    bool done = false;
    std::optional<QString> failure;
    std::optional<PageImage> painted;
    QEventLoop* waiting = nullptr; // told when done, while it waits
};

} // namespace

QSize printedSize(QSize pixels, qreal screenDpiX, qreal screenDpiY, qreal printerDpiX,
                  qreal printerDpiY)
{
    return {nearestDot(pixels.width(), screenDpiX, printerDpiX),
            nearestDot(pixels.height(), screenDpiY, printerDpiY)};
}

SystemPagePrinter::SystemPagePrinter(std::function<void(PrintStage)> onStage,
                                     HandOverDeadlines deadlines)
    : m_onStage(std::move(onStage)), m_deadlines(deadlines)
{
}

std::optional<QString> SystemPagePrinter::printPage(const PageToPrint& page)
{
    const PrintServerAddress server = PrintServerAddress::ofThisThread();
    const auto handOver = std::make_shared<HandOver>(m_deadlines);
    QEventLoop loop;
    handOver->waiting = &loop;
    std::thread([handOver, server, &page, onStage = m_onStage, whole = m_deadlines.whole] {
        // `page` is only used while the window's thread waits in this call.
        const auto paint = [&handOver, &page](qreal printerDpi) {
            return handOver->paintedPage(page, printerDpi);
        };
        auto failure = Submission(server, handOver->limit, onStage, whole).run(paint);
        const std::lock_guard lock(handOver->mutex);
        handOver->failure = std::move(failure);
        handOver->done = true;
        if (handOver->waiting != nullptr)
            QMetaObject::invokeMethod(handOver->waiting, &QEventLoop::quit, Qt::QueuedConnection);
        handOver->ended.notify_all();
    }).detach();

    // The window goes on meanwhile. The loop also ends when the program is
    // told to quit (every event loop is), and then the hand-over is abandoned.
    bool overTime = false;
    QTimer::singleShot(m_deadlines.whole, Qt::PreciseTimer, &loop, [&] {
        overTime = true;
        loop.quit();
    });
    // A server that keeps sending never lets a wait time out: the step's
    // deadline is enforced from here, by cutting the connection.
    QTimer stepWatch;
    QObject::connect(&stepWatch, &QTimer::timeout, &loop, [&handOver] {
        if (handOver->limit.passed())
            handOver->limit.cut(false);
    });
    stepWatch.start(kStepWatchInterval);
    loop.exec();

    std::unique_lock lock(handOver->mutex);
    handOver->waiting = nullptr;
    handOver->pageReady.notify_all();
    if (!handOver->done) {
        const bool abandoned = !overTime;
        handOver->limit.cut(abandoned);
        if (!handOver->ended.wait_for(lock, kCutGrace, [&] { return handOver->done; })) {
            if (abandoned)
                return QString::fromLatin1(kPrintAbandoned);
            return QString::fromLatin1(kHandOverTooLong)
                .arg(server.name(), QString::number(double(m_deadlines.whole.count()) / 1000.0));
        }
    }
    return handOver->failure;
}

} // namespace qarn
