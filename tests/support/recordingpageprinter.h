#pragma once

#include <QList>

#include <functional>

#include "print/printing.h"

namespace qarn
{

// Keeps every page it is given, painted for a printer of printerDpi, and
// answers with a scripted failure; window tests read what would have gone on
// paper. duringPrint, when set, runs while the page is being "handed over".
class RecordingPagePrinter final : public PagePrinter
{
public:
    [[nodiscard]] std::optional<PrintFailure> printPage(const PageToPrint& page) override
    {
        pages.append(page.paintFor(printerDpi));
        if (duringPrint)
            duringPrint();
        return failure;
    }

    // The screen's own: the page as the window shows it.
    qreal printerDpi = 96;
    QList<PageImage> pages;
    std::optional<PrintFailure> failure;
    std::function<void()> duringPrint;
};

} // namespace qarn
