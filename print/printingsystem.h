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
    Check,     // connecting, and looking up the printer
    Printer,   // the printer's paper, margins, orientation and resolution
    CreateJob, // the job
    Send,      // the page, as a PDF document, and the server's answer to it
};

// The deadlines of a hand-over: each step (connecting, one request and its
// answer) and the whole.
struct HandOverDeadlines {
    std::chrono::milliseconds step{3000};
    std::chrono::milliseconds whole{4000};
};

// The user's default printer as lp chooses it (LPDEST, PRINTER, lpoptions,
// else the print server's default), with the options lpoptions gives it.
// The picture goes at the top-left of the printable area of the paper the
// job gets, laid out in the orientation the queue prints, as a PDF document
// in a job with an empty name. The hand-over runs on a thread
// of its own while the calling thread goes on with its events; it ends by
// the whole deadline, and at once when the calling thread's event loop is
// told to quit (the program ending).
class SystemPagePrinter final : public PagePrinter
{
public:
    // onStage, for tests, is called on the handing-over thread as each step
    // begins.
    explicit SystemPagePrinter(std::function<void(PrintStage)> onStage = {},
                               HandOverDeadlines deadlines = {});
    [[nodiscard]] std::optional<PrintFailure> printPage(const PageToPrint& page) override;

private:
    std::function<void(PrintStage)> m_onStage;
    HandOverDeadlines m_deadlines;
};

} // namespace qarn
