#pragma once

#include <QList>

#include <functional>

#include "print/printing.h"

namespace qarn
{

// Keeps every page it is given and answers with a scripted failure; window
// tests read what would have gone on paper. duringPrint, when set, runs while
// the page is being "handed over".
class RecordingPagePrinter final : public PagePrinter
{
public:
    [[nodiscard]] std::optional<QString> printPage(const PageImage& page) override
    {
        pages.append(page);
        if (duringPrint)
            duringPrint();
        return failure;
    }

    QList<PageImage> pages;
    std::optional<QString> failure;
    std::function<void()> duringPrint;
};

} // namespace qarn
