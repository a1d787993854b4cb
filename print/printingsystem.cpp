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
constexpr int busyTries = 3;
constexpr std::chrono::milliseconds busyPause{400};

// After the deadline, or when the program ends, the talking thread is given
// this long to notice its connection was cut; past it, it is left to end on
// its own.
constexpr std::chrono::milliseconds cutGrace{500};
constexpr std::chrono::milliseconds stepWatchInterval{100};

// The printer's attributes the hand-over reads.
constexpr const char* printerAttributes[] = {
    "printer-name",
    "printer-uri-supported",
    "media-col-default",
    "media-default",
    "member-uris",
    "printer-resolution-default",
    "orientation-requested-default",
    "printer-make-and-model",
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
                  int(std::size(printerAttributes)), nullptr, printerAttributes);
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

PrintFailure handOverTooLong(const QString& server, std::chrono::milliseconds whole)
{
    PrintFailure failure{PrintProblem::HandOverTooLong, PrintStep::None, server};
    failure.seconds = double(whole.count()) / 1000.0;
    return failure;
}

// The page as a PDF document: the picture at the top-left of the printable
// area, at its size on the screen it was painted for.
QByteArray pdfOf(const PageImage& page, const PrinterDefaults& paper)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setCreator(QString());
    // The page as it will be read off the paper: wider than long where the
    // queue prints landscape, so that the picture comes out upright at the
    // top left; a paper wider than long stays so.
    const PageOnPaper onPaperLayout =
        pageOnPaper(paper, paper.source == PaperSource::Unknown ? localePaperMm() : paper.sizeMm);
    writer.setPageLayout(QPageLayout(
        QPageSize(onPaperLayout.sizeMm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
        QPageLayout::Portrait, onPaperLayout.marginMm, QPageLayout::Millimeter, QMarginsF()));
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
    std::optional<PrintFailure> run(const std::function<std::optional<PageImage>(qreal)>& paint)
    {
        stage(PrintStage::Check);
        if (auto failure = m_connection.open())
            return failure;
        if (auto failure = findPrinter())
            return failure;

        stage(PrintStage::Printer);
        PrinterDefaults defaults = printerDefaults(m_printer.get());
        // Where the printer's driver file is: its own, or a class's first
        // member's.
        QByteArray driverOf = hasDriver(m_printer.get()) ? m_resource : QByteArray();
        if (defaults.source == PaperSource::Unknown) {
            // A class states no paper of its own: its first member's is taken.
            ipp_attribute_t* members =
                ippFindAttribute(m_printer.get(), "member-uris", IPP_TAG_URI);
            if (members != nullptr) {
                const char* memberUri = ippGetString(members, 0, nullptr);
                IppAnswer member;
                if (auto failure = ask(member, printerQuery(memberUri), PrintStep::LookUpMember))
                    return failure;
                const PrinterDefaults memberDefaults = printerDefaults(member.response.get());
                if (memberDefaults.source != PaperSource::Unknown)
                    defaults = memberDefaults;
                if (hasDriver(member.response.get()))
                    driverOf = resourceOf(memberUri);
            }
        }
        defaults = withOptions(defaults, m_options);
        if (defaults.source == PaperSource::Unknown && !driverOf.isEmpty()) {
            // A driver's own size (a custom one) is stated over IPP as no
            // size at all; the driver file names it.
            QByteArray driver;
            const QByteArray file = driverOf + ".ppd";
            if (auto failure =
                    m_connection.get(file.constData(), PrintStep::ReadDriver, m_name, driver);
                failure && failure->problem != PrintProblem::HttpRefusal)
                return failure;
            if (const auto size = driverDefaultSizeMm(driver)) {
                defaults.sizeMm = *size;
                defaults.source = PaperSource::DriverFile;
            }
        }
        const std::optional<PageImage> page = paint(defaults.dpiX);
        if (!page) {
            if (m_limit.abandoned())
                return PrintFailure{PrintProblem::Abandoned};
            return handOverTooLong(serverName(), m_whole);
        }
        const QByteArray pdf = pdfOf(*page, defaults);

        stage(PrintStage::CreateJob);
        IppAnswer job;
        IppMessage create = newRequest(IPP_OP_CREATE_JOB, m_uri, user());
        ippAddString(create.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, "");
        encodeOptions(create.get());
        if (auto failure = ask(job, std::move(create), PrintStep::CreateJob))
            return failure;
        if (refused(job.response.get()))
            return printerRefused(PrintStep::CreateJob, job.response.get());
        ipp_attribute_t* id = ippFindAttribute(job.response.get(), "job-id", IPP_TAG_INTEGER);
        if (id == nullptr)
            return PrintFailure{PrintProblem::IncompleteAnswer, PrintStep::CreateJob, serverName(),
                                m_name, QStringLiteral("a job-id")};

        stage(PrintStage::Send);
        IppAnswer taken;
        IppMessage send = newRequest(IPP_OP_SEND_DOCUMENT, m_uri, user());
        ippAddInteger(send.get(), IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id",
                      ippGetInteger(id, 0));
        ippAddString(send.get(), IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr,
                     CUPS_FORMAT_PDF);
        ippAddBoolean(send.get(), IPP_TAG_OPERATION, "last-document", 1);
        if (auto failure = ask(taken, std::move(send), PrintStep::SendPage, pdf))
            return failure;
        // Only the server's answer says the page was taken.
        if (refused(taken.response.get()))
            return printerRefused(PrintStep::SendPage, taken.response.get());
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

    PrintFailure printerRefused(PrintStep step, ipp_t* response) const
    {
        return {PrintProblem::PrinterRefused, step, serverName(), m_name, reasonOf(response)};
    }

    // A queue with a driver of the server's (not a raw one, not a class)
    // has a driver file.
    [[nodiscard]] static bool hasDriver(ipp_t* printer)
    {
        return !text(printer, "printer-make-and-model").isEmpty() &&
               ippFindAttribute(printer, "member-uris", IPP_TAG_URI) == nullptr;
    }

    // The chosen printer's options as the job's attributes, as the print
    // system's own commands send them.
    void encodeOptions(ipp_t* request) const
    {
        cups_option_t* options = nullptr;
        int count = 0;
        for (const auto& [name, value] : m_options)
            count = cupsAddOption(name.constData(), value.constData(), count, &options);
        cupsEncodeOptions2(request, count, options, IPP_TAG_OPERATION);
        cupsEncodeOptions2(request, count, options, IPP_TAG_JOB);
        cupsFreeOptions(count, options);
    }

    // The printer as the print system's own commands choose it: LPDEST,
    // PRINTER, the user's and the system's lpoptions, else the server's
    // default; with the options lpoptions gives it. The look-up is our own
    // request on the bounded connection rather than cupsGetNamedDest, whose
    // requests take an answer of any size and tell a closed connection, a
    // non-IPP answer and a refusal apart only as "not found".
    std::optional<PrintFailure> findPrinter()
    {
        const DestinationSources sources = DestinationSources::ofThisProcess();
        const Destination chosen = chooseDestination(sources);
        IppMessage request;
        PrintStep step = PrintStep::LookUpPrinter;
        if (chosen.name.isEmpty()) {
            request = newRequest(IPP_OP_CUPS_GET_DEFAULT, {}, user());
            askForAttributes(request.get());
            step = PrintStep::LookUpDefault;
        } else {
            char uri[HTTP_MAX_URI];
            httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost",
                             ippPort(), "/printers/%s", chosen.name.constData());
            request = printerQuery(uri);
            m_name = QString::fromLocal8Bit(chosen.name);
        }
        IppAnswer answer;
        if (auto failure = ask(answer, std::move(request), step))
            return failure;
        if (ippGetStatusCode(answer.response.get()) == IPP_STATUS_ERROR_NOT_FOUND &&
            chosen.name.isEmpty())
            return PrintFailure{PrintProblem::NoDefaultPrinter};
        if (refused(answer.response.get()))
            return PrintFailure{PrintProblem::ServerRefused, step, serverName(), m_name,
                                reasonOf(answer.response.get())};
        const QString name = text(answer.response.get(), "printer-name");
        if (name.isEmpty() && chosen.name.isEmpty())
            return PrintFailure{PrintProblem::IncompleteAnswer,
                                step,
                                serverName(),
                                {},
                                QStringLiteral("a printer-name")};
        if (!name.isEmpty())
            m_name = name;
        m_options = destinationOptions(sources, m_name.toLocal8Bit(), chosen.instance);
        m_uri = text(answer.response.get(), "printer-uri-supported").toUtf8();
        if (m_uri.isEmpty())
            m_uri = QByteArray("ipp://localhost/printers/") + m_name.toUtf8();
        m_resource = resourceOf(m_uri);
        m_printer = std::move(answer.response);
        return std::nullopt;
    }

    // One request and its answer; a busy server is asked again a few times.
    std::optional<PrintFailure> ask(IppAnswer& answer, IppMessage request, PrintStep step,
                                    const QByteArray& document = {})
    {
        const char* resource = m_resource.isEmpty() ? "/" : m_resource.constData();
        for (int attempt = 1;; ++attempt) {
            answer = m_connection.exchange(request.get(), resource, document, step, m_name);
            if (answer.failure)
                return answer.failure;
            if (ippGetStatusCode(answer.response.get()) != IPP_STATUS_ERROR_BUSY)
                return std::nullopt;
            if (attempt == busyTries || !pause(busyPause))
                return PrintFailure{PrintProblem::ServerBusy, step, serverName(), m_name,
                                    reasonOf(answer.response.get())};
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
    PrintOptions m_options;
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
    std::optional<PrintFailure> failure;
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

std::optional<PrintFailure> SystemPagePrinter::printPage(const PageToPrint& page)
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
    stepWatch.start(stepWatchInterval);
    loop.exec();

    std::unique_lock lock(handOver->mutex);
    handOver->waiting = nullptr;
    handOver->pageReady.notify_all();
    if (!handOver->done) {
        const bool abandoned = !overTime;
        handOver->limit.cut(abandoned);
        if (!handOver->ended.wait_for(lock, cutGrace, [&] { return handOver->done; })) {
            if (abandoned)
                return PrintFailure{PrintProblem::Abandoned};
            return handOverTooLong(server.name(), m_deadlines.whole);
        }
    }
    return handOver->failure;
}

} // namespace qarn
