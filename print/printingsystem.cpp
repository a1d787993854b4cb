#include "print/printingsystem.h"

#include <QBuffer>
#include <QEventLoop>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QThread>

#include <cups/cups.h>

#include <cmath>
#include <memory>

#include "print/printserverprobe.h"

namespace qarn
{

namespace
{

// A local server answers in milliseconds; one that has not within this time,
// at any step, is taken as not answering.
constexpr std::chrono::milliseconds kServerDeadline{3000};

// A printer that states no resolution of its own gets this one.
constexpr int kFallbackDpi = 300;

// Every status from here on is a refusal or a failure of the server; below
// it, successful-ok with its informational variants and redirections.
constexpr ipp_status_t kFirstServerError = IPP_STATUS_ERROR_BAD_REQUEST;

// Media sizes and margins come in hundredths of a millimetre.
constexpr qreal kMediaUnitsPerMm = 100;

int nearestDot(qreal pixels, qreal screenDpi, qreal printerDpi)
{
    return static_cast<int>(std::lround(pixels * printerDpi / screenDpi));
}

// What the printer puts on paper by default.
struct PaperDefaults {
    cups_size_t media{};
    int dpiX = kFallbackDpi;
    int dpiY = kFallbackDpi;
};

struct DestFree {
    void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
struct InfoFree {
    void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};

// The server's own words for its last failure on this thread.
QString serverMessage()
{
    QString message = QString::fromLocal8Bit(cupsLastErrorString()).trimmed();
    if (message.isEmpty())
        message = QString::fromLatin1(ippErrorString(cupsLastError()));
    return message;
}

// The printer's default paper, its size and margins. libcups' own default
// falls back on the locale's paper when the printer's is not among what it
// asked for; the printer's "media-default" names the paper it has.
bool defaultMedia(http_t* http, cups_dest_t* dest, cups_dinfo_t* info, cups_size_t& media)
{
    ipp_attribute_t* named = cupsFindDestDefault(http, dest, info, "media");
    const char* name = named ? ippGetString(named, 0, nullptr) : nullptr;
    const bool found = name ? cupsGetDestMediaByName(http, dest, info, name, 0, &media) != 0
                            : cupsGetDestMediaDefault(http, dest, info, 0, &media) != 0;
    return found && media.width > 0 && media.length > 0;
}

// The page as a PDF document: the picture at the top-left of the printable
// area, at its size on the screen it was painted for.
QByteArray pdfOf(const PageImage& page, const PaperDefaults& paper)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setCreator(QString());
    const cups_size_t& media = paper.media;
    const QMarginsF margins(media.left / kMediaUnitsPerMm, media.top / kMediaUnitsPerMm,
                            media.right / kMediaUnitsPerMm, media.bottom / kMediaUnitsPerMm);
    writer.setPageLayout(QPageLayout(
        QPageSize(QSizeF(media.width / kMediaUnitsPerMm, media.length / kMediaUnitsPerMm),
                  QPageSize::Millimeter),
        QPageLayout::Portrait, margins, QPageLayout::Millimeter));
    writer.setResolution(paper.dpiX);

    QPainter painter(&writer);
    // Captions must stay sharp: no lossy compression of the picture.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    const QSize onPaper =
        printedSize(page.image.size(), page.logicalDpiX, page.logicalDpiY, paper.dpiX, paper.dpiY);
    painter.drawImage(QRect(QPoint(0, 0), onPaper), page.image);
    painter.end();
    return buffer.data();
}

// The whole hand-over, on one connection whose every wait has the deadline.
class Submission
{
public:
    Submission(PrintServerAddress server, const std::function<void(PrintStage)>& onStage)
        : m_probe(std::move(server), kServerDeadline), m_onStage(onStage)
    {
    }

    std::optional<QString> run(const PageImage& page)
    {
        stage(PrintStage::Check);
        if (auto unreachable = m_probe.check())
            return unreachable;

        stage(PrintStage::Printer);
        http_t* http = m_probe.http();
        const std::unique_ptr<cups_dest_t, DestFree> dest(cupsGetNamedDest(http, nullptr, nullptr));
        if (!dest)
            return failure(kNoDefaultPrinter);
        const std::unique_ptr<cups_dinfo_t, InfoFree> info(cupsCopyDestInfo(http, dest.get()));
        PaperDefaults paper;
        if (!info || !defaultMedia(http, dest.get(), info.get(), paper.media))
            return failure(kPrinterNotValid);
        if (ipp_attribute_t* resolution =
                cupsFindDestDefault(http, dest.get(), info.get(), "printer-resolution")) {
            ipp_res_t units = IPP_RES_PER_INCH;
            int dpiY = 0;
            const int dpiX = ippGetResolution(resolution, 0, &dpiY, &units);
            if (units == IPP_RES_PER_INCH && dpiX > 0 && dpiY > 0) {
                paper.dpiX = dpiX;
                paper.dpiY = dpiY;
            }
        }
        const QByteArray pdf = pdfOf(page, paper);

        stage(PrintStage::CreateJob);
        const int job = createJob(dest->name);
        if (job == 0)
            return refusal();

        stage(PrintStage::Send);
        if (cupsStartDocument(http, dest->name, job, "", CUPS_FORMAT_PDF, 1) !=
                HTTP_STATUS_CONTINUE ||
            cupsWriteRequestData(http, pdf.constData(), std::size_t(pdf.size())) !=
                HTTP_STATUS_CONTINUE) {
            (void)cupsFinishDocument(http, dest->name);
            return refusal();
        }
        if (cupsFinishDocument(http, dest->name) >= kFirstServerError || m_probe.timedOut())
            return refusal();
        return std::nullopt;
    }

private:
    // A job with an empty name, asked for in one request: libcups' own
    // cupsCreateJob looks the printer up again first, and retries a look-up
    // that ran out for minutes.
    int createJob(const char* printer) const
    {
        char uri[HTTP_MAX_URI];
        httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost",
                         ippPort(), "/printers/%s", printer);
        ipp_t* request = ippNewRequest(IPP_OP_CREATE_JOB);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                     cupsUser());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, "");
        ipp_t* response = cupsDoRequest(m_probe.http(), request, "/");
        ipp_attribute_t* id =
            response ? ippFindAttribute(response, "job-id", IPP_TAG_INTEGER) : nullptr;
        const int job = cupsLastError() < kFirstServerError && id ? ippGetInteger(id, 0) : 0;
        ippDelete(response);
        return job;
    }

    void stage(PrintStage step) const
    {
        if (m_onStage)
            m_onStage(step);
    }

    // A step that found nothing, or a server that stopped answering.
    [[nodiscard]] QString failure(const char* message) const
    {
        return m_probe.timedOut() ? m_probe.notAnswering() : QString::fromLatin1(message);
    }

    [[nodiscard]] QString refusal() const
    {
        return m_probe.timedOut() ? m_probe.notAnswering() : serverMessage();
    }

    PrintServerProbe m_probe;
    const std::function<void(PrintStage)>& m_onStage;
};

} // namespace

QSize printedSize(QSize pixels, qreal screenDpiX, qreal screenDpiY, qreal printerDpiX,
                  qreal printerDpiY)
{
    return {nearestDot(pixels.width(), screenDpiX, printerDpiX),
            nearestDot(pixels.height(), screenDpiY, printerDpiY)};
}

SystemPagePrinter::SystemPagePrinter(std::function<void(PrintStage)> onStage)
    : m_onStage(std::move(onStage))
{
}

std::optional<QString> SystemPagePrinter::printPage(const PageImage& page)
{
    // The window waits for the hand-over but never on the server: every step
    // has its deadline, so the worker always ends.
    const PrintServerAddress server = PrintServerAddress::ofThisThread();
    std::optional<QString> failure;
    QEventLoop loop;
    const std::unique_ptr<QThread> worker(
        QThread::create([&] { failure = Submission(server, m_onStage).run(page); }));
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    return failure;
}

} // namespace qarn
