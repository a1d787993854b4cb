#pragma once

// Inside the print module: the only code that links Qt Print Support and
// libcups.

#include <QSize>

#include "print/printing.h"

namespace qarn
{

// The printed size of a picture: each side scaled by printer dots per inch
// over screen pixels per inch, rounded to the nearest printer dot.
[[nodiscard]] QSize printedSize(QSize pixels, qreal screenDpiX, qreal screenDpiY, qreal printerDpiX,
                                qreal printerDpiY);

// The default printer of the system's print server (CUPS), reached through Qt
// Print Support once the server has answered a probe. The picture goes at the
// top-left of the printable area; the job has an empty document name and is
// ended also when a step fails.
class SystemPagePrinter final : public PagePrinter
{
public:
    [[nodiscard]] std::optional<QString> printPage(const PageImage& page) override;
};

} // namespace qarn
