#pragma once

// Inside the print module: the only code that links libcups.

#include <QSize>

#include <chrono>
#include <functional>

#include "print/printing.h"

namespace qarn
{

// The printed size of a picture: each side scaled by printer dots per inch
// over screen pixels per inch, rounded to the nearest printer dot.
[[nodiscard]] QSize printedSize(QSize pixels, qreal screenDpiX, qreal screenDpiY, qreal printerDpiX,
                                qreal printerDpiY);

// The steps of handing a page to the print server, in order.
enum class PrintStage {
    Check,     // connecting, and asking for the default printer
    Printer,   // the default printer's page, margins and resolution
    CreateJob, // the job
    Send,      // the page, as a PDF document, and the server's answer to it
};

// The default printer of the system's print server (CUPS). The picture goes
// at the top-left of the printable area of the printer's default page, as a
// PDF document in a job with an empty name. The whole hand-over runs off the
// calling thread, which meanwhile repaints its windows but takes no input;
// no step waits on the server longer than the deadline.
class SystemPagePrinter final : public PagePrinter
{
public:
    // onStage, for tests, is called on the handing-over thread as each step
    // begins.
    explicit SystemPagePrinter(std::function<void(PrintStage)> onStage = {});
    [[nodiscard]] std::optional<QString> printPage(const PageImage& page) override;

private:
    std::function<void(PrintStage)> m_onStage;
};

} // namespace qarn
