#include "print/printingsystem.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <cups/cups.h>

#include <cmath>

#include "print/printserverprobe.h"

namespace qarn
{

namespace
{

// A local server answers a probe in milliseconds; one that has not within
// this time is taken as not answering.
constexpr std::chrono::milliseconds kServerDeadline{3000};

// Every status from here on is a refusal or a failure of the server; below
// it, successful-ok with its informational variants and redirections.
constexpr ipp_status_t kFirstServerError = IPP_STATUS_ERROR_BAD_REQUEST;

// Qt hands the finished document to the server when the painter ends and
// keeps the server's answer to itself; libcups still holds it, per thread.
std::optional<QString> serverRefusal()
{
    if (cupsLastError() < kFirstServerError)
        return std::nullopt;
    QString message = QString::fromLocal8Bit(cupsLastErrorString()).trimmed();
    if (message.isEmpty())
        message = QString::fromLatin1(ippErrorString(cupsLastError()));
    return message;
}

int nearestDot(qreal pixels, qreal screenDpi, qreal printerDpi)
{
    return static_cast<int>(std::lround(pixels * printerDpi / screenDpi));
}

} // namespace

QSize printedSize(QSize pixels, qreal screenDpiX, qreal screenDpiY, qreal printerDpiX,
                  qreal printerDpiY)
{
    return {nearestDot(pixels.width(), screenDpiX, printerDpiX),
            nearestDot(pixels.height(), screenDpiY, printerDpiY)};
}

std::optional<QString> SystemPagePrinter::printPage(const PageImage& page)
{
    // Qt's look-ups below wait a minute for each request a stalled server
    // leaves unanswered, with the window frozen.
    if (auto unreachable = PrintServerProbe(kServerDeadline).check())
        return unreachable;

    const QPrinterInfo device = QPrinterInfo::defaultPrinter();
    if (device.isNull())
        return QString::fromLatin1(kNoDefaultPrinter);
    QPrinter printer(device, QPrinter::HighResolution);
    if (!printer.isValid())
        return QString::fromLatin1(kPrinterNotValid);
    printer.setDocName(QString());
    // Qt keeps margins of its own inside the printable area; the picture goes
    // to the printable area's own top-left, where the printer's unprintable
    // border ends.
    const QPageLayout defaults = printer.pageLayout();
    printer.setFullPage(false);
    printer.setPageMargins(defaults.minimumMargins(), defaults.units());

    QPainter painter;
    if (!painter.begin(&printer))
        return QString::fromLatin1(kPrinterNotValid);

    // Captions must stay sharp: no lossy compression of the picture.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    const QSize onPaper = printedSize(page.image.size(), page.logicalDpiX, page.logicalDpiY,
                                      printer.logicalDpiX(), printer.logicalDpiY());
    painter.drawImage(QRect(QPoint(0, 0), onPaper), page.image);

    // Ending the painter ends the job, whatever happened while drawing.
    const bool handedOver = painter.end();
    if (const auto refusal = serverRefusal())
        return refusal;
    if (!handedOver || printer.printerState() == QPrinter::Error)
        return QString::fromLatin1(ippErrorString(IPP_STATUS_ERROR_INTERNAL));
    return std::nullopt;
}

} // namespace qarn
