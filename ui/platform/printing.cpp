#include "ui/platform/printing.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <cups/cups.h>

#include <cmath>

namespace qarn
{

namespace
{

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

std::optional<QString> OneJobAtATime::printPage(const PageImage& page)
{
    if (m_handingOver)
        return QString::fromLatin1(kPrintingInProgress);
    m_handingOver = true;
    const auto result = m_inner->printPage(page);
    m_handingOver = false;
    return result;
}

std::unique_ptr<PagePrinter> makeSystemPrinter()
{
    return std::make_unique<OneJobAtATime>(std::make_unique<SystemPagePrinter>());
}

std::optional<QString> RecordingPagePrinter::printPage(const PageImage& page)
{
    pages.append(page);
    if (duringPrint)
        duringPrint();
    return failure;
}

} // namespace qarn
